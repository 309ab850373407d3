/*
 * Reads a text file whole into a block from realloc, then hands its text out line by line the way
 * fgets would, and formats printf-style messages into std::string. qrb_text_readFile opens the
 * file and leaves the growing to readWhole; qrb_text_lineReader::next copies from that text into
 * the caller's buffer and counts bytes read against the file size.
 */
#include "text_file.h"

#include <cstdarg>

std::string qrb_text_format(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    va_list copy;
    va_copy(copy, args);
    // A null buffer with size 0 only measures; the copy is used because measuring consumes the
    // argument list.
    const int length = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    if (length > 0)
        std::vsnprintf(text.data(), text.size() + 1, fmt, args);
    va_end(args);
    return text;
}

namespace {

// Reads the whole stream into bytes. False on a read error, or when the heap refuses a block
// (then bytesAsked is its size, else 0).
bool readWhole(FILE* file, qrb_text_heap<char>& bytes, size_t& size, size_t& bytesAsked)
{
    constexpr size_t firstBlock = 64 * 1024;
    size = 0;
    bytesAsked = 0;
    size_t capacity = 0;
    for (;;) {
        if (size == capacity) {
            // Blocks grow 64 KiB, 128 KiB, 256 KiB, and so on.
            const size_t grown = capacity == 0 ? firstBlock : capacity * 2;
            void* block = std::realloc(bytes.get(), grown);
            if (!block) {
                bytesAsked = grown;
                return false;
            }
            // realloc has already moved or freed the old block, so it is released rather than
            // freed a second time by reset.
            static_cast<void>(bytes.release());
            bytes.reset(static_cast<char*>(block));
            capacity = grown;
        }
        const size_t got = std::fread(bytes.get() + size, 1, capacity - size, file);
        size += got;
        // A short read means end of file or an error; ferror tells which.
        if (got == 0 || size < capacity)
            break;
    }
    return !std::ferror(file);
}

} // namespace

qrb_text_readResult qrb_text_readFile(const char* path, qrb_text_heap<char>& bytes, size_t& size,
                                      size_t& bytesAsked)
{
    size = 0;
    bytesAsked = 0;
    FILE* file = std::fopen(path, "r");
    if (!file)
        return qrb_text_readResult::notOpened;
    const bool read = readWhole(file, bytes, size, bytesAsked);
    std::fclose(file);
    if (read)
        return qrb_text_readResult::ok;
    return bytesAsked != 0 ? qrb_text_readResult::outOfMemory : qrb_text_readResult::readError;
}

qrb_text_lineStatus qrb_text_lineReader::next()
{
    if (lengthRead >= size)
        return qrb_text_lineStatus::end;
    if (size == 1) {
        buffer[0] = '\0';
        return qrb_text_lineStatus::empty;
    }
    if (position >= text.size())
        return qrb_text_lineStatus::end;
    size_t length = 0;
    while (length < size - 1 && position < text.size()) {
        const char c = text[position++];
        buffer[length++] = c;
        if (c == '\n')
            break;
    }
    buffer[length] = '\0';
    if (buffer[0] == '\0')
        return qrb_text_lineStatus::empty;
    // strlen stops at an embedded NUL, so "ab\0c\n" adds 2, as fgets's caller would measure it.
    lengthRead += std::strlen(buffer);
    ++number;
    return qrb_text_lineStatus::line;
}
