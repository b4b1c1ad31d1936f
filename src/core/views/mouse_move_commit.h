#pragma once
// The commit rule of every grid with an in-cell editor: after typing, the
// first mouse move over the grid to a new place stores the typed text. A
// move to the place last seen is no move (a widget opening under the mouse
// reports the mouse where it already was).

namespace zem {

class MouseMoveCommit {
public:
    MouseMoveCommit() = default;
    MouseMoveCommit(int x, int y, bool committed) : m_x(x), m_y(y), m_committed(committed) {}

    // A key reached the editor: the cell holds a text not stored yet.
    void typed() { m_committed = false; }
    // The cell was stored, by whatever path.
    void committed() { m_committed = true; }
    bool isCommitted() const { return m_committed; }

    // A mouse move over the grid: true when the caller commits now. The
    // place is kept only then, so the first move after typing counts even
    // where the mouse was before the typing.
    bool move(int x, int y)
    {
        if (m_committed || (x == m_x && y == m_y))
            return false;
        m_x = x;
        m_y = y;
        return true;
    }
    // Keeps the place without committing, for a grid whose moves count as
    // moves also while nothing is typed.
    void seen(int x, int y)
    {
        m_x = x;
        m_y = y;
    }

    int x() const { return m_x; }
    int y() const { return m_y; }

private:
    int m_x = -1;
    int m_y = -1;
    bool m_committed = true;
};

}  // namespace zem
