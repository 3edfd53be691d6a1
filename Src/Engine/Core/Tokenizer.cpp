/*
 * Splits a text buffer into tokens, one line per call, by writing zeros over the separators and
 * handing out pointers into the buffer. The tokens therefore live only as long as the buffer. The
 * position carries the progress from call to call, and a run of line ends is skipped as one, so
 * empty lines directly after a line yield no call of their own.
 */
#include "Engine/Core/Tokenizer.h"

namespace {

inline bool IsLineEnd(char c)
{
    return c == '\n' || c == '\r';
}

inline bool EndsToken(char c)
{
    return c == 0 || c == ' ' || c == '\t' || c == ',' || c == ';' || IsLineEnd(c);
}

char* SkipToLineEnd(char* p)
{
    while (*p && !IsLineEnd(*p))
        ++p;
    return p;
}

char* SkipLineEnds(char* p)
{
    while (IsLineEnd(*p))
        ++p;
    return p;
}

} // namespace

int32_t NextToken(char* buffer, int32_t* position, int32_t* count, char** tokens, int32_t capacity)
{
    if (count)
        *count = 0;
    if (capacity < 0)
        capacity = 0;
    if (!buffer || !position || *position < 0)
        return 0;
    char* p = buffer + *position;
    if (!*p)
        return 0;

    int32_t stored = 0;
    for (;;) {
        while (*p == ' ' || *p == '\t' || *p == ',')
            ++p;
        if (!*p)
            break;
        if (IsLineEnd(*p)) {
            p = SkipLineEnds(p);
            break;
        }
        if (*p == ';') {
            p = SkipLineEnds(SkipToLineEnd(p));
            break;
        }
        char* start = p;
        while (!EndsToken(*p))
            ++p;
        // Kept because the zero written below wipes out the separator that decides whether the
        // line goes on.
        const char end = *p;
        if (tokens && stored < capacity)
            tokens[stored] = start;
        ++stored;
        if (!end)
            break;
        *p++ = 0;
        if (end == ';') {
            // The token is stored once; the comment runs to the line end.
            p = SkipLineEnds(SkipToLineEnd(p));
            break;
        }
        if (IsLineEnd(end)) {
            p = SkipLineEnds(p);
            break;
        }
    }
    if (count)
        *count = stored < capacity ? stored : capacity;
    *position = int32_t(p - buffer);
    return 1;
}
