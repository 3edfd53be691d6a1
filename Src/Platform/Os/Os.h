#pragma once
// The operating-system layer: what the engine uses of the host's kernel and desktop services, in
// place of the Windows kernel, registry, message-box and clipboard calls. Files, paths and folder
// listings, the millisecond clock, local time, debugger output, message boxes, the clipboard, the
// process launcher, registry-style reads of the desktop's opener, processor and memory figures, the
// user's language. Every call is implemented on POSIX, the C++ library and SDL2; nothing above this
// folder includes those libraries for these services.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// ---- Clock
// The system's millisecond tick count: a uint32 that wraps after 2^32 ms, like a tick count.

// The milliseconds since some start, wrapping.
uint32_t OsTickCount();

// Tests drive time themselves: a source set here replaces the system clock (null puts it back).
using OsTickSource = uint32_t (*)();
void OsSetTickSource(OsTickSource source);

// Blocks the calling thread for the given milliseconds.
void OsSleep(uint32_t milliseconds);

// Seconds of calendar time since 1970 (seeds the free random generator).
int64_t OsCalendarSeconds();

// ---- QuitRequests
// Requests to end the process (SIGTERM, SIGINT), caught from the start of the program on: they are
// remembered instead of ending it, and the window layer's event pump reports them as its Quit
// event, so that even a request during start-up ends in the orderly shut-down.

// Catches the requests from now on.
void OsCatchQuitRequests();
// True once for each request caught since the last call.
bool OsTakeQuitRequest();

// ---- FileAccess
// Reading files by the program's own names (resolved through OsResolvePath), on descriptors.
// Only regular files count: a folder of the same name neither exists nor opens.

// A read-only descriptor, or -1 when the name is no readable regular file.
int32_t OsOpenFileRead(const char* name);

// Reads up to `count` bytes, retrying short reads: the bytes read, 0 at the end, -1 on an error
// before anything was read.
int32_t OsReadFile(int32_t descriptor, void* destination, int32_t count);

// Writes all bytes: true when every byte reached the file.
bool OsWriteFile(int32_t descriptor, const void* source, int64_t count);

// Length of the open file, or -1.
int64_t OsFileLength(int32_t descriptor);

// Moves the read position to `offset` bytes from the start of the file: true when it moved.
bool OsSeekFile(int32_t descriptor, int64_t offset);

// The read position, in bytes from the start of the file, or -1.
int64_t OsFilePosition(int32_t descriptor);

// Closes a descriptor of OsOpenFileRead.
void OsCloseFile(int32_t descriptor);

// True when the name opens read-only as a regular file.
bool OsFileExists(const char* name);

// ---- FileReplace
// Writing a file whole: the bytes go to a temporary file beside the target, which is flushed to disk
// and then renamed over the target. A crash, a full disk or a failed write never leaves half a file
// under the target's name; the old file stays until the new one is complete.

struct OsFileReplace;

// Starts a replacement of the named file (the program's own name, resolved through OsResolvePath).
// Null when the temporary file cannot be made (missing or read-only folder).
OsFileReplace* OsBeginFileReplace(const char* name);

// The descriptor of the temporary file.
int32_t OsFileReplaceDescriptor(const OsFileReplace* replace);

// Appends bytes. A failed write is remembered, and the commit then fails.
bool OsWriteFileReplace(OsFileReplace* replace, const void* data, int64_t length);

// Flushes, closes and renames the temporary file over the target; on any failure the temporary
// file is removed and the target left as it was. Frees the record and clears the pointer.
bool OsCommitFileReplace(OsFileReplace*& replace);

// Drops the temporary file; the target stays as it was. Frees the record and clears the pointer.
void OsAbandonFileReplace(OsFileReplace*& replace);

// The whole file in one call.
bool OsWriteFileWhole(const char* name, const void* data, int64_t length);

// Removes the named file (working copies and pictures handed between the save and its readers).
// False when there was none to remove or it could not be removed.
bool OsDeleteFile(const char* name);

// ---- PathResolver
// The one place that turns the program's file names into host paths.
//
// The program names files Windows-style: backslashes (or slashes), any letter case, relative to the
// game folder, which is the working directory. Each component is matched case-insensitively against
// what is on disk; a component that does not exist yet keeps the spelling it was given, so that a
// file can be created under it.

// Host path for a program file name. Leading ".\" and "." components are dropped, ".." climbs one
// level; a name that starts with "/" is an absolute host path (test folders), resolved the same way
// below the root. An empty name resolves to ".".
std::string OsResolvePath(const char* name);

// Every host folder a program folder name matches on disk, each component compared ignoring case
// (a case-sensitive disk can hold "Data/2D" and "data/2D", which the program sees as one folder),
// the given spelling first, then the others in byte order; empty when none exists.
std::vector<std::string> OsResolveFolders(const char* name);

// Creates every missing folder of a program folder name ("data\log"). Returns true when the folder
// exists afterwards.
bool OsCreateFolders(const char* name);

// ---- FolderListing
// Listing a folder of the host: its regular files, sorted by name ignoring case (then by bytes, for
// names that differ only in case), so that ids and orders never depend on the order in which the
// file system lists them.

struct OsFolderEntry {
    std::string name;
    int64_t size;
    std::string hostPath; // where the file lies on the host
};

// The regular files of a host folder; empty when it does not exist.
std::vector<OsFolderEntry> OsListFiles(const std::string& hostFolder);

// The regular files of a program folder ("Data\2D"): those of every host folder it matches
// (OsResolveFolders), sorted as OsListFiles sorts. A name that an earlier folder already holds,
// ignoring case, is the same file for the program and is left out, so each entry is the file that
// OsResolvePath finds by that name.
std::vector<OsFolderEntry> OsListProgramFolder(const char* name);

// ---- LocalTime
// The local date and time of the calendar clock.

struct OsDateTime {
    int32_t year;   // e.g. 2024
    int32_t month;  // 1..12
    int32_t day;    // 1..31
    int32_t hour;   // 0..23
    int32_t minute;
    int32_t second;
};

// The local date and time now (or the test source's).
void OsGetLocalTime(OsDateTime& time);

// Tests fix the time: a source set here replaces the clock (null puts it back).
using OsLocalTimeSource = void (*)(OsDateTime& time);
void OsSetLocalTimeSource(OsLocalTimeSource source);

// ---- ComputerName
// The machine's network name, cut to capacity - 1 characters; false when it has none.
bool OsGetComputerName(char* name, int32_t capacity);

// ---- DebugOutput
// The debugger output channel: on Linux, standard error while a debugger is attached, else nothing.

// Writes the text as it is.
void OsDebugOutput(const char* text);

// ---- MessageBox
// A message box without owner window. Without a display (no X11 or Wayland, or SDL's offscreen or
// dummy video driver) the caption and text go to standard error instead, so that headless runs
// never wait for a click.

enum class OsMessageIcon { Information, Warning, Stop };

// Shows the box and returns when it is closed.
void OsMessageBox(const char* caption, const char* text, OsMessageIcon icon);

// True when a message box can be shown on a display.
bool OsHasDisplay();

// ---- Clipboard
// The host's clipboard text (UTF-8), through SDL2. It needs SDL's video subsystem, which the main
// window starts; without it both calls fail.

// Puts the text on the clipboard; false when it cannot.
bool OsSetClipboardText(const char* utf8);

// Copies at most capacity - 1 bytes of the clipboard text and zero-terminates. False when the
// clipboard holds no text.
bool OsGetClipboardText(char* utf8, int32_t capacity);

// ---- ProcessLauncher
// Starts another program, such as the desktop's opener for a web address, from a command line of
// the registry's form ("\"/usr/bin/xdg-open\" \"%1\""). The command line is split into an argument
// vector and run directly, never through a shell: the address or file name is one argument
// whatever characters it holds.

// Splits the command line at blanks outside double quotes (the quotes are dropped) and puts the
// argument in place of "%1" in every word; without a "%1" the argument becomes the last word.
// False for an empty command line or an unterminated quote.
bool OsSplitLaunchCommand(const char* commandLine, const char* argument, std::vector<std::string>& words);

// Starts the program of the command line with the argument, without waiting for it. Returns the
// process id, or -1 when the command line is empty or the program cannot be started. Finished
// programs are reaped on later calls.
int32_t OsLaunchCommand(const char* commandLine, const char* argument);

// ---- RegistryKey
// Read-only text values of a registry in the manner of a desktop system's, answered from the host
// desktop: the shell "open" commands of web addresses ("http\shell\open") and of rich-text files
// ("rtffile\shell\open") are the desktop's own opener, `xdg-open`, found on the PATH. Nothing is
// ever created or written. Keys that the host does not answer count as missing.

enum class RegistryRoot : int32_t {
    ClassesRoot,
    CurrentUser,
    LocalMachine,
};

class RegistryKey {
public:
    // Opens the key for reading; a missing key sets the error flag.
    RegistryKey(RegistryRoot root, const char* subkey);
    virtual ~RegistryKey() = default;

    // Opens the subkey below this key and reads the value (an empty name: the key's default value).
    // Returns the text in the buffer shared by all keys when the value exists, is text and fits the
    // buffer (at most 1,023 characters); else the default text.
    const char* ReadString(const char* subkey, const char* valueName, const char* defaultText);

    int32_t HasError() const { return mError; }

    static constexpr int32_t kBufferSize = 1024;

private:
    RegistryRoot mRoot;
    char mPath[512];
    int32_t mError = 0;
};

// The default value of "<kind>\shell\open\command" below the classes root (kind "http" or
// "rtffile"): the command line that opens such an address or file, or the empty text.
const char* ReadShellOpenCommand(const char* kind);

// ---- Processor
// The processor as the operating system and the instruction set show it: the CPUID instruction,
// trial runs of the instruction-set extensions and the clock the kernel reports.

struct OsCpuidRegisters {
    uint32_t eax;
    uint32_t ebx;
    uint32_t ecx;
    uint32_t edx;
};

// Runs CPUID for the leaf; false when the processor has no CPUID instruction (or is not x86).
bool OsCpuid(uint32_t leaf, OsCpuidRegisters& out);

// Each runs one instruction of the extension under a guard against an illegal-instruction fault;
// true when it ran.
bool OsTryMmx();
bool OsTrySse();
bool OsTrySse2();
bool OsTry3DNow();

// The processor clock in MHz as the kernel reports it ("cpu MHz" of /proc/cpuinfo, else the
// highest frequency of cpufreq), 0 when neither is there. Nothing is measured: no waiting.
int32_t OsCpuMhz();

// ---- SystemStatus
// Memory, operating-system version and process priority of the host, as the program's system
// information asks for them.

struct OsMemoryStatus {
    uint64_t totalPhysical;
    uint64_t availablePhysical;
    uint64_t totalSwap;
    uint64_t availableSwap;
};

// Fills the record; false (all zero) when the kernel does not answer.
bool OsGetMemoryStatus(OsMemoryStatus& out);

// The system's name, release and machine, as "Linux 6.1.0-18-amd64 (x86_64)"; false when the
// version cannot be read.
bool OsGetSystemVersion(char* destination, size_t capacity);

// The process priority in the classes of a desktop scheduler: 32 normal, 16384 below normal,
// 64 idle, 32768 above normal, 128 high, 256 real time.
constexpr int32_t kPriorityIdle = 64;
constexpr int32_t kPriorityBelowNormal = 16384;
constexpr int32_t kPriorityNormal = 32;
constexpr int32_t kPriorityAboveNormal = 32768;
constexpr int32_t kPriorityHigh = 128;
constexpr int32_t kPriorityRealTime = 256;
// The class of this process now.
int32_t OsGetPriorityClass();

// The class of a nice value (-20..19) under a time-sharing policy.
int32_t OsPriorityClassOfNice(int32_t nice);

// ---- KernelFiles
// Numbers from the kernel's text files under /proc and /sys.

// The number after the colon of the first line that starts with `key` ("cpu MHz" of
// /proc/cpuinfo, "MemAvailable" of /proc/meminfo); false when no such line holds a number.
bool OsReadKeyedNumber(const char* path, const char* key, double& value);

// The number at the start of a one-value file (a cpufreq frequency).
bool OsReadNumberFile(const char* path, double& value);

// ---- UserLanguage
// The user's language as a 16-bit Windows language id (primary language in the low 10 bits, the
// sub-language above), taken from the locale: LC_ALL, else LC_MESSAGES, else LANG. A locale that
// names no language (unset, "C", "POSIX") counts as US English, 1033.

// The language id of the user's locale.
int32_t OsGetUserLanguageId();

// The id of a locale name such as "de_AT.UTF-8" or "pt_BR".
int32_t OsLanguageIdFromLocale(const char* locale);
