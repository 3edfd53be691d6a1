#include "Writers/SampleMovies.h"

#include "Platform/Os/Os.h"
#include "Writers/MovieFileWriter.h"

#include <cstdint>

std::vector<std::pair<std::string, std::string>> SampleMovieFiles()
{
    return {{"intro_01.BIK", WriteMovieFile(SampleMovieSpec(kSampleIntroFrames))},
            {"lose.BIK", WriteMovieFile(SampleMovieSpec(kSampleEndFrames))},
            {"win.BIK", WriteMovieFile(SampleMovieSpec(kSampleEndFrames))}};
}

bool WriteSampleMovies()
{
    if (!OsCreateFolders("data\\movies"))
        return false;
    for (const auto& [name, bytes] : SampleMovieFiles()) {
        OsFileReplace* out = OsBeginFileReplace(("data\\movies\\" + name).c_str());
        if (!out)
            return false;
        if (!OsWriteFileReplace(out, bytes.data(), int64_t(bytes.size()))) {
            OsAbandonFileReplace(out);
            return false;
        }
        if (!OsCommitFileReplace(out))
            return false;
    }
    return true;
}
