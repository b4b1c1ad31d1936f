#pragma once
// The reading of a data file in blocks, on one thread or several. The
// lines of a block are cut into ranges whose point lines are read on the
// threads of the reading, and the results are handed on range by range in
// file order, so that the reading takes the same lines in the same order,
// with the same texts, line numbers and store, as a reading line by line.
// With helper threads, the next block is read while one is parsed.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zem {

struct DataFileContext;
class ReadInput;

// What the reading does with its lines, called in file order on the
// calling thread.
class DataLineSink {
public:
    virtual ~DataLineSink() = default;
    // The next line, to be taken as the one-thread reading takes it
    // (ParseDataLine). false: the reading ends here.
    virtual bool line(std::string_view text) = 0;
    // The next line is a point line whose words were read on a worker: err
    // and status as ParseDataLine gives them for it. text is the line, or
    // empty for a point that recognised() accounts for.
    virtual bool result(std::string_view text, const std::string& err, int status) = 0;
    // The next n lines are point lines stored at the end of the store.
    virtual void stored(std::size_t n) = 0;
    // One of the lines handed on (before or next) is a data file line (IsDataFileLine).
    virtual void recognised() = 0;
};

// How the reading on several threads cuts a file.
struct DataLineSplit {
    std::size_t rangeBytes = std::size_t(128) << 10;     // a range holds at least this much text
    std::size_t firstBlockBytes = std::size_t(1) << 20;  // the first block; each next one twice the one before
    // Up to this (a longer line makes its block longer): below the size from
    // which the heap maps a block on its own, so that every reading's blocks
    // come from memory the process has instead of pages mapped and zeroed
    // for it (most of the page faults of a reading on all cores).
    std::size_t blockBytes = std::size_t(3584) << 10;          // 3.5 MB
    std::size_t oneThreadBlockBytes = std::size_t(256) << 10;  // the bound on one thread
    // The reading goes line by line on one thread instead, as the reading
    // of the parameters alone does: the tests' reference.
    bool lineByLine = false;
};
// The split of every reading; tests make it small to put range and block
// boundaries everywhere.
DataLineSplit& data_line_split();

struct DataLinesEnd {
    int error = 0;  // the failure the reading came to, as LineReader::error() gives it
    std::int64_t bytesRead = 0;
};

// Reads the lines of fd through input on up to `threads` threads (the
// caller's one of them) and hands them to sink in file order until the sink
// or the file ends. A last line without line feed is left out when the file
// had more than the bytes that came in when it was opened (regularSize >= 0:
// a regular file's size then), as the one-thread reading leaves it out.
DataLinesEnd ReadDataLines(const DataFileContext& cx, std::int32_t nelast, ReadInput& input, int fd,
                           std::int64_t regularSize, int threads, DataLineSink& sink);

}  // namespace zem
