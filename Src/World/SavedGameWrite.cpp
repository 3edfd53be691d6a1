// Saving the game: the quick save, the autosave and named saves. The file is composed in memory
// (header, body, thumbnail, colour picture, the body packed when asked) and written whole under a
// temporary name that replaces the old file only once it is complete, so a failed save never
// destroys the previous one; a failed write is reported as a failure.
#include "World/GameSession.h"

#include "Engine/Core/DebugLog.h"
#include "Engine/Core/FileStream.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/TextHelpers.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Render/JpegCodec.h"
#include "Engine/Scene/Ground.h"
#include "Engine/Shell/MouseCursor.h"
#include "Engine/Shell/World.h"
#include "Engine/UI/MessageDialog.h"
#include "Engine/UI/WindowManager.h"
#include "Platform/Os/Os.h"
#include "World/GameHost.h"
#include "World/MapOverviewPixels.h"
#include "World/SavedGameBlocks.h"
#include "World/SavedGameFile.h"
#include "World/SavedGameWriter.h"
#include "World/WorldMap.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The steps of a save's progress line.
constexpr int32_t kSaveProgressSteps = 21;

constexpr int32_t kStreamBuffer = 200000;
constexpr int32_t kThumbnailQuality = 70;
// "'%1' already exists. Do you want to replace it?", in a box of OK and cancel.
constexpr int32_t kReplaceFileText = 3917;
constexpr int32_t kReplaceQuestionKind = 3;


} // namespace

const char* SavedGameExtension(const GameSession& session)
{
    // The order of the tests decides when several modes hold: editor mode comes first, then
    // sandbox, then campaign, and the chooser's file kind in SaveGameFile is picked in the same
    // order.
    if (GetGameHost().IsEditorMode())
        return ".gmp";
    if (session.IsSandbox())
        return ".gmx";
    return session.IsCampaignScenario() ? ".gmc" : ".gms";
}

std::string SavedGamePath(const char* name)
{
    // A null name gives the folder with its trailing backslash and nothing behind it.
    std::string path = GetGameHost().GetFileFolder();
    path += '\\';
    path += name ? name : "";
    return path;
}

bool ReadSavedGameFileBytes(const char* name, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    const int32_t fd = OsOpenFileRead(name);
    if (fd < 0)
        return false;
    const int64_t length = OsFileLength(fd);
    // The read takes a 32-bit count, so a longer file is refused before the buffer is sized. An
    // empty file succeeds with an empty buffer, and a short read counts as a failure that hands
    // back no bytes.
    bool ok = length >= 0 && length <= INT32_MAX;
    if (ok) {
        bytes.resize(size_t(length));
        ok = length == 0 || OsReadFile(fd, bytes.data(), int32_t(length)) == int32_t(length);
    }
    OsCloseFile(fd);
    if (!ok)
        bytes.clear();
    return ok;
}

// The name comes from the first source that applies: the caller's name, flag 1 for the quick save,
// flag 2 for the autosave, else the file chooser. With flags 3 the quick save wins.
int32_t GameSession::SaveGameFile(const char* name, int32_t flags)
{
    // An installed writer gets the raw name and flags before a name is composed or a dialog opens.
    if (SavedGameWriter* writer = GetSavedGameWriter())
        return writer->Save(*this, name, flags);

    const World* world = gptWorld;
    // Editor maps and saved games have separate compression settings; without a world nothing is
    // packed.
    int32_t pack = world ? (GetGameHost().IsEditorMode() ? world->Settings().compressMaps
                                                        : world->Settings().compressSavedGames)
                         : 0;
    char fileName[300] = {};
    bool typed = false;
    if (name) {
        CopyTextBounded(fileName, name, int32_t(sizeof fileName) - 1);
    } else if (flags & 1) {
        std::snprintf(fileName, sizeof fileName, "Quicksave%s", SavedGameExtension(*this));
    } else if (flags & 2) {
        // The autosave is written unpacked whatever the setting says.
        pack = 0;
        std::snprintf(fileName, sizeof fileName, "%s%s", GetText(387), SavedGameExtension(*this));
    } else {
        GameHost& host = GetGameHost();
        // While a requester is open, a second request ends here with 1 and writes nothing.
        if (host.IsFileRequesterOpen())
            return 1;
        const int32_t kind = host.IsEditorMode() ? 3 : IsSandbox() ? 2 : IsCampaignScenario() ? 1 : 0;
        const int32_t choice = host.ChooseGameFile(kind, fileName, int32_t(sizeof fileName));
        if (choice == kChoseNothing)
            return 0;
        typed = choice == kChoseTypedName;
    }
    // Map files branch off before the replace question and take neither the pack setting nor the
    // save's own extension: "Alps.gmp" is written as "Alps.smp".
    if (UsesMapFiles())
        return WriteEditorMap((PathWithoutExtension(fileName) + ".smp").c_str());
    // Only a typed name asks before it replaces a file; a file picked from the list was meant.
    if (typed && FileLayerExists(SavedGamePath(fileName).c_str())) {
        char question[512];
        FormatText(question, int32_t(sizeof question), GetText(kReplaceFileText),
                   PathWithoutExtension(fileName).c_str());
        const int32_t answer = ShowMessageDialog(question, kReplaceQuestionKind);
        // Any button but the first ends the save with nothing written, and that button's number
        // becomes the result.
        if (answer != kDialogButtonFirst)
            return answer;
    }
    return WriteGame(fileName, pack);
}

void GameSession::FillHeader(int32_t pack)
{
    SGameHeader& header = scenarioArea.header;
    header.valid = 1;
    if (gptGameMap) {
        header.mapWidth = gptGameMap->GetSizeX();
        header.mapHeight = gptGameMap->GetSizeY();
    }
    const World* world = gptWorld;
    header.pictureFormat = world && world->Settings().jpegMapFormat ? 1 : 0;
    header.singleFile = world && world->Settings().singleSavedGameFile ? 1 : 0;
    // Packing applies to single-file saves only: with pack 1 and singleFile 0 the header says 0,
    // and WriteGame composes by the header, not by its argument.
    header.packed = pack && header.singleFile ? 1 : 0;
    // The thumbnail is the map overview; without a colour map the area's pixels stay.
    std::vector<uint32_t> pixels(size_t(kThumbnailSide) * kThumbnailSide);
    MapOverviewRequest request;
    request.height = kThumbnailSide;
    MapOverviewRect rect;
    if (DrawMapOverview(pixels.data(), kThumbnailSide, request, rect))
        std::memcpy(scenarioArea.thumbnail, pixels.data(), sizeof scenarioArea.thumbnail);
}

void GameSession::LogSaveProgress(const char* label)
{
    // Outside the writing of the body the slot is -1, and the length then counts as 0.
    const int32_t written = mSaveSlot >= 0 ? GetStreamDataLength(mSaveSlot) : 0;
    char kilobytes[16], ms[16], line[400];
    // Shows what was added since the previous call, in whole kilobytes: 10240 bytes logged before
    // and 15360 written now give 5.
    std::snprintf(kilobytes, sizeof kilobytes, "%5d", (written - mSaveBytesLogged) / 1024);
    std::snprintf(ms, sizeof ms, "% 4d", int32_t(OsTickCount() - mSaveStartMs));
    FormatText(line, int32_t(sizeof line), GetText(408), kilobytes, ms, label);
    LogLine(line);
    mSaveBytesLogged = written;
}

int32_t GameSession::WriteGame(const char* name, int32_t pack)
{
    const std::string path = SavedGamePath(name);
    // The terrain block writes the colour picture under this name with the format's extension.
    const std::string pictureName = SavedGamePictureName(path.c_str());

    // Both counters must be reset before the first LogSaveProgress, which reports time and bytes
    // relative to them.
    mSaveStartMs = OsTickCount();
    mSaveBytesLogged = 0;
    BeginSaveProgress(kSaveProgressSteps);
    const int32_t savedCursor = gptMouseCursor ? gptMouseCursor->GetKind() : 0;
    if (gptMouseCursor)
        gptMouseCursor->SetKind(0, 0, 0);
    GetGameHost().SuspendToolPreviews();
    FillHeader(pack);
    // Composition works on this copy; it goes back into the session only after the file has been
    // written.
    SGameHeader header = scenarioArea.header;

    bool ok = false;
    std::vector<uint8_t> body;
    OsCreateFolders(GetGameHost().GetFileFolder());
    mSaveSlot = OpenStream(path.c_str(), kStreamWriteMemory, kStreamBuffer, 0);
    if (mSaveSlot >= 0) {
        LogSaveProgress("SGameHeader");
        SavedGameBlockContext context;
        context.session = this;
        context.version = kSavedGameVersion;
        context.pictureName = pictureName.c_str();
        ok = SaveGameBody(mSaveSlot, context);
        // TakeWrittenBytes stands left of the && so that it runs even when the body failed. The
        // slot is given up right after, so later progress lines do not ask it for a length.
        ok = TakeWrittenBytes(mSaveSlot, body) && ok;
        mSaveSlot = -1;
    }

    // The colour picture the terrain block wrote beside the save goes into a single-file save.
    std::vector<uint8_t> picture;
    const std::string jpegPicture = Ground::ColorMapImageName(pictureName.c_str(), true);
    const std::string tgaPicture = Ground::ColorMapImageName(pictureName.c_str(), false);
    if (ok && header.singleFile) {
        // A picture that cannot be read leaves the buffer empty and the save goes on. Both names
        // are deleted, so a picture left over in the other format goes too.
        ReadSavedGameFileBytes(header.pictureFormat ? jpegPicture.c_str() : tgaPicture.c_str(), picture);
        OsDeleteFile(jpegPicture.c_str());
        OsDeleteFile(tgaPicture.c_str());
    }

    std::vector<uint8_t> thumbnail;
    if (ok) {
        // The pixels sit unaligned behind the packed header: the encoder takes a copy.
        std::vector<uint32_t> pixels(size_t(kThumbnailSide) * kThumbnailSide);
        std::memcpy(pixels.data(), scenarioArea.thumbnail, sizeof scenarioArea.thumbnail);
        ok = EncodeJpeg(pixels.data(), kThumbnailSide, kThumbnailSide, kThumbnailQuality, thumbnail);
        // Encoding counts as one progress step, and a single-file save advances one more.
        ShowSaveProgress(GetSaveStepsDone() + 1.0f);
        if (header.singleFile)
            ShowSaveProgress(GetSaveStepsDone() + 1.0f);
    }

    if (ok) {
        std::vector<uint8_t> file;
        ComposeSavedGame(header, body, thumbnail, picture, header.packed != 0, file, SaveProgressCallback);
        ok = OsWriteFileWhole(path.c_str(), file.data(), int64_t(file.size()));
        if (ok)
            scenarioArea.header = header;
    }
    if (!ok) {
        LogLine("Saved game not written:");
        LogLine(path.c_str());
    }

    // From here on the steps run after success and failure alike, so the tool previews, the cursor
    // and the progress state are put back either way.
    if (gptPackSystem)
        gptPackSystem->RescanLooseFiles();
    GetGameHost().ResumeToolPreviews();
    if (gptMouseCursor)
        gptMouseCursor->SetKind(savedCursor, 0, 0);
    if (gptWindowManager)
        gptWindowManager->SetHelpText(nullptr, 3, 0);
    BeginSaveProgress(0);
    return ok ? 1 : 0;
}

void TellGameFileRefused(const char* kind, const char* name, const char* why, int32_t textNumber)
{
    const std::string heading = std::string(kind) + " refused:";
    LogLine(heading.c_str());
    LogLine(name);
    LogLine(why);
    char text[600];
    // Text number 0 selects the general message 3867. The reason goes to the log only; the dialog
    // gets just the name.
    FormatText(text, int32_t(sizeof text), GetText(textNumber ? textNumber : 3867), name);
    ShowMessageDialog(text, kDialogOk);
}
