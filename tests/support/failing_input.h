#pragma once
// A reading input that hands out the file in pieces and fails (or just ends)
// once a given number of bytes was delivered: I/O errors at any byte.

#include <algorithm>
#include <cerrno>
#include <cstddef>

#include "core/base/read_input.h"

namespace zem::test {

class FailingInput : public ReadInput {
public:
    std::size_t failAt = std::size_t(-1);
    int error = EIO;  // 0: the file just ends early
    std::size_t chunk = std::size_t(-1);
    std::size_t delivered = 0;
    std::size_t largestAsked = 0;

    ssize_t read(int fd, char* data, std::size_t size) override
    {
        largestAsked = std::max(largestAsked, size);
        if (delivered >= failAt) {
            if (error == 0)
                return 0;
            errno = error;
            return -1;
        }
        size = std::min({size, chunk, failAt - delivered});
        const ssize_t n = ReadInput::read(fd, data, size);
        if (n > 0)
            delivered += std::size_t(n);
        return n;
    }
};

}  // namespace zem::test
