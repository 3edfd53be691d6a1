#pragma once
// The tokenizer of the engine's text data files. The buffer is changed in place: each token is
// zero-terminated where it ends and its address stored in the token array.

#include <cstdint>

// The tokens of the next line from `*position`: separated by spaces, tabs and commas; ";" starts a
// comment to the line end; the position is left at the start of the next line. At most `capacity`
// tokens are stored (the rest of the line is still consumed). Result: 0 when the position is at the
// end of the buffer, else 1 (also for a line without tokens).
int32_t NextToken(char* buffer, int32_t* position, int32_t* count, char** tokens, int32_t capacity);
