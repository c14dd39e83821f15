/*
 * Formats printf-style text into fixed 256-byte buffers and builds each Exception from that text
 * plus the chain of data files open under DataNamesFrom scopes, which Told then appends for the
 * player.
 */
#include "engine/Exception.h"

#include "engine/FileSystem.h"

#include <cstdio>
#include <cstring>

char* FormatTextV(char (&buffer)[kFormatTextSize], const char* format, va_list args) {
    // A negative result is a formatting failure; the buffer is emptied so it is still terminated.
    if (std::vsnprintf(buffer, kFormatTextSize, format, args) < 0) {
        buffer[0] = '\0';
    }
    return buffer;
}

char* FormatText(char (&buffer)[kFormatTextSize], const char* format, ...) {
    va_list args;
    va_start(args, format);
    FormatTextV(buffer, format, args);
    va_end(args);
    return buffer;
}

Exception::Exception(const char* format, ...) {
    static_assert(sizeof(text) == kFormatTextSize, "an Exception text is one FormatText buffer");
    va_list args;
    va_start(args, format);
    FormatTextV(text, format, args);
    va_end(args);
    std::string files;
    for (const std::string& file : DataNamesFrom::Chain()) {
        // A file the message already names is left out, so it is not repeated.
        if (std::strstr(text, file.c_str()) != nullptr) {
            continue;
        }
        // The chain runs innermost first, so a.ani then b.txt gives "a.ani, named in b.txt".
        files += files.empty() ? file : ", named in " + file;
    }
    // Going through FormatText cuts a long chain to 255 characters, keeping the buffer terminated.
    FormatText(place, "%s", files.c_str());
}

std::string Exception::Told() const {
    if (place[0] == '\0') {
        return text;
    }
    return std::string(text) + " (reading " + place + ")";
}

std::string MessagePart(std::string_view text) {
    return std::string(text.substr(0, Exception::kMaxLength));
}
