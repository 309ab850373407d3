// Reading the framework's text formats (OBJ models, MTL libraries): a file read whole, its
// lines handed out as fgets would give them, and printf-style message formatting. Used inside
// the framework only; programs do not need it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

// printf into a std::string, for messages that a reader returns instead of printing.
std::string qrb_text_format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// The formats' key test: a case-sensitive substring anywhere in the line.
inline bool qrb_text_contains(const char* line, const char* key) { return std::strstr(line, key) != nullptr; }

struct qrb_text_freeDeleter {
    void operator()(void* p) const { std::free(p); }
};
// A heap array from malloc/calloc/realloc, given back with free.
template <typename T>
using qrb_text_heap = std::unique_ptr<T[], qrb_text_freeDeleter>;

// How reading a whole text file ended; each reader words its own message.
enum class qrb_text_readResult { ok, notOpened, readError, outOfMemory };

// Opens path in text mode and reads the whole file into bytes (size of them). On outOfMemory,
// bytesAsked is the size of the block the heap refused. The file's own length is not trusted:
// a folder opens as a stream that ftell calls huge and that fails to read.
qrb_text_readResult qrb_text_readFile(const char* path, qrb_text_heap<char>& bytes, size_t& size,
                                      size_t& bytesAsked);

// What qrb_text_lineReader::next found.
enum class qrb_text_lineStatus {
    line,  // the buffer holds the next line
    empty, // a line that reads as empty (starts with a NUL byte): the readers refuse the file
    end,   // the end of the text, or the lines read add up to the file's size
};

// Hands out the text line by line as fgets(buffer, size, file) does for a file of size bytes:
// at most size - 1 bytes per line, up to and including a line feed, until the lengths of the
// lines read add up to size. Lines are numbered from 1.
// NOTE: with size 1, fgets reads nothing and gives an empty line.
class qrb_text_lineReader {
public:
    qrb_text_lineReader(std::string_view source, char* lineBuffer, size_t fileSize)
        : text(source), buffer(lineBuffer), size(fileSize)
    {
    }

    qrb_text_lineStatus next();
    // The number of the line in the buffer.
    int lineNumber() const { return number; }
    // Back to the first line, for a second pass.
    void rewind()
    {
        position = 0;
        lengthRead = 0;
        number = 0;
    }

private:
    std::string_view text;
    char* buffer;
    size_t size;
    size_t position = 0;
    size_t lengthRead = 0;
    int number = 0;
};
