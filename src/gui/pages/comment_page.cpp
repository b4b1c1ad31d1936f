// The Comment page: one text editor, Memo_Comment, whose text is the comment
// the data file carries.
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "core/app/workbench.h"
#include "gui/pages/pages.h"

namespace zem::gui {

namespace {

class CommentPageWidget : public Page {
public:
    explicit CommentPageWidget(PageContext& ctx) : m_wb(ctx.wb)
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(2, 2, 2, 2);
        m_memo = new QPlainTextEdit(this);
        m_memo->setObjectName(QStringLiteral("Memo_Comment"));
        m_memo->setLineWrapMode(QPlainTextEdit::NoWrap);
        layout->addWidget(m_memo);
        connect(m_memo, &QPlainTextEdit::textChanged, this, [this] {
            if (!m_loading)
                m_wb.comment = m_memo->toPlainText().toStdString();
        });
        load();
    }

    void refresh() override { load(); }
    void shown() override
    {
        load();
        m_memo->setFocus();
    }

private:
    // A file read replaces the comment behind the page's back.
    void load()
    {
        const QString text = QString::fromStdString(m_wb.comment);
        if (m_memo->toPlainText() == text)
            return;
        m_loading = true;
        m_memo->setPlainText(text);
        m_loading = false;
    }

    Workbench& m_wb;
    QPlainTextEdit* m_memo = nullptr;
    bool m_loading = false;
};

}  // namespace

Page* makeCommentPage(PageContext& ctx)
{
    return new CommentPageWidget(ctx);
}

}  // namespace zem::gui
