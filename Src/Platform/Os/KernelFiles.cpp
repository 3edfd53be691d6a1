/*
 * Reads single numbers out of text files, opening and closing the file on each call and returning
 * false when it cannot be opened or holds no number where one is expected.
 */
#include "Platform/Os/Os.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

bool OsReadKeyedNumber(const char* path, const char* key, double& value)
{
    FILE* file = std::fopen(path, "r");
    if (!file)
        return false;
    char line[512];
    bool found = false;
    const size_t keyLength = std::strlen(key);
    while (std::fgets(line, sizeof line, file)) {
        if (std::strncmp(line, key, keyLength) != 0)
            continue;
        const char* colon = std::strchr(line, ':');
        if (!colon)
            continue;
        char* end = nullptr;
        value = std::strtod(colon + 1, &end);
        // strtod leaves end at its starting point when it finds no number; "MemAvailable: 2048 kB"
        // gives 2048 and the unit is ignored.
        found = end != colon + 1;
        break;
    }
    std::fclose(file);
    return found;
}

bool OsReadNumberFile(const char* path, double& value)
{
    FILE* file = std::fopen(path, "r");
    if (!file)
        return false;
    const bool ok = std::fscanf(file, "%lf", &value) == 1;
    std::fclose(file);
    return ok;
}
