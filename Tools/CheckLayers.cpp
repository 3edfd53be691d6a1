// Holds the sources and the libraries to the order of the layers.
//
//   check_layers includes <source root>
//     Every #include of Src/, Tests/, Fuzz/, Bench/ and Tools/ against the table below: a folder
//     includes its own layer and the layers below it only; above Src/Platform/ a platform layer is
//     seen through its one contract header (Platform/Os/Os.h ...); the libraries behind the platform
//     layers are included by those layers (and their own tests) only.
//   check_layers links <nm> <library>=<layer> ...
//     Every symbol a library leaves undefined must not be one that only libraries of higher layers
//     define.
//
// Prints each breach and exits with 1 when there is one, 0 otherwise.

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The layers, lowest first, and the folders of each.
struct LayerRow {
    int layer;
    const char* folders[4];
};

const LayerRow kLayers[] = {
    {0, {"Platform"}},
    {1, {"Engine/Core"}},
    {2, {"Engine/Shell", "Engine/Scene", "Engine/Render", "Engine/UI"}},
    {3, {"Network"}},
    {4, {"World", "Economy", "Rail"}},
    {5, {"Interface", "Editor"}},
    {6, {"App"}},
};
constexpr int kUnrestricted = 100; // test support, fuzz targets, benchmarks and tools see every layer

// Headers of the libraries the platform layers stand on; only those layers include them. libjpeg is
// a dependency of the renderer's image files.
struct LibraryHeaderRow {
    const char* prefix;
    const char* allowedBelow; // path prefix (from the root) of the folders that may include it
};

const LibraryHeaderRow kLibraryHeaders[] = {
    {"SDL", "Src/Platform/"},         {"GL/", "Src/Platform/"},          {"AL/", "Src/Platform/"},
    {"mpg123", "Src/Platform/"},      {"libavformat/", "Src/Platform/"}, {"libavcodec/", "Src/Platform/"},
    {"libavutil/", "Src/Platform/"},  {"libswscale/", "Src/Platform/"},  {"libswresample/", "Src/Platform/"},
    {"enet/", "Src/Platform/Net/"},      {"sodium", "Src/Platform/Net/"},
    {"jpeglib", "Src/Engine/Render/"},
};

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// The folder key of a path below Src/ ("Engine/Core", "Platform/Os", "World"), or "" for none.
std::string FolderOf(const std::string& srcRelative)
{
    const size_t first = srcRelative.find('/');
    if (first == std::string::npos)
        return "";
    const std::string top = srcRelative.substr(0, first);
    if (top == "Engine" || top == "Platform") {
        const size_t second = srcRelative.find('/', first + 1);
        return second == std::string::npos ? "" : srcRelative.substr(0, second);
    }
    return top;
}

int LayerOf(const std::string& folder)
{
    for (const LayerRow& row : kLayers) {
        for (const char* f : row.folders) {
            if (!f)
                continue;
            if (folder == f || (std::strcmp(f, "Platform") == 0 && StartsWith(folder, "Platform/")))
                return row.layer;
        }
    }
    return -1;
}

struct SourceFile {
    std::string path;     // from the root, with slashes
    int layer;            // whose includes it may use
    std::string platform; // "Platform/Os" for files of that layer (and its own tests), else ""
};

// Where a file stands: sources by their folder, tests mirror Src/, everything else unrestricted.
SourceFile Classify(const std::string& path)
{
    SourceFile file{path, kUnrestricted, ""};
    std::string rest;
    if (StartsWith(path, "Src/"))
        rest = path.substr(4);
    else if (StartsWith(path, "Tests/"))
        rest = path.substr(6);
    else
        return file;
    if (StartsWith(path, "Tests/Platform/")) {
        file.platform = "Platform/*"; // a layer's own tests see its internals
        file.layer = 0;
        return file;
    }
    const std::string folder = FolderOf(rest);
    const int layer = LayerOf(folder);
    if (layer >= 0) {
        file.layer = layer;
        if (StartsWith(folder, "Platform/"))
            file.platform = folder;
    }
    return file;
}

// The folder and the contract-header rule of an included project header.
void CheckProjectInclude(const SourceFile& file, int line, const std::string& header, std::vector<std::string>& breaches)
{
    const std::string folder = FolderOf(header);
    const int layer = LayerOf(folder);
    if (layer < 0)
        return; // Support/..., Seeds/... and other test-side headers
    char where[512];
    std::snprintf(where, sizeof where, "%s:%d: ", file.path.c_str(), line);
    if (layer > file.layer) {
        breaches.push_back(std::string(where) + "includes \"" + header + "\" from a higher layer");
        return;
    }
    if (StartsWith(folder, "Platform/") && file.platform != folder && file.platform != "Platform/*") {
        const std::string name = folder.substr(std::strlen("Platform/"));
        const std::string contract = folder + "/" + name + ".h";
        if (header != contract)
            breaches.push_back(std::string(where) + "includes \"" + header + "\": above its layer only \"" + contract +
                               "\" may be included");
    }
}

void CheckLibraryInclude(const SourceFile& file, int line, const std::string& header, std::vector<std::string>& breaches)
{
    if (StartsWith(file.path, "Tools/") || StartsWith(file.path, "Tests/Platform/"))
        return;
    for (const LibraryHeaderRow& row : kLibraryHeaders) {
        if (!StartsWith(header, row.prefix) || StartsWith(file.path, row.allowedBelow))
            continue;
        char text[600];
        std::snprintf(text, sizeof text, "%s:%d: includes <%s>, which only %s may include", file.path.c_str(), line,
                      header.c_str(), row.allowedBelow);
        breaches.push_back(text);
    }
}

int CheckIncludes(const fs::path& root)
{
    std::vector<std::string> paths;
    for (const char* top : {"Src", "Tests", "Fuzz", "Bench", "Tools"}) {
        const fs::path base = root / top;
        if (!fs::is_directory(base))
            continue;
        for (const auto& entry : fs::recursive_directory_iterator(base)) {
            const std::string ext = entry.path().extension().string();
            if (entry.is_regular_file() && (ext == ".cpp" || ext == ".h"))
                paths.push_back(fs::relative(entry.path(), root).generic_string());
        }
    }
    std::vector<std::string> breaches;
    for (const std::string& path : paths) {
        const SourceFile file = Classify(path);
        std::ifstream in(root / path);
        std::string text;
        int line = 0;
        while (std::getline(in, text)) {
            ++line;
            size_t at = text.find_first_not_of(" \t");
            if (at == std::string::npos || text.compare(at, 8, "#include") != 0)
                continue;
            at = text.find_first_of("\"<", at + 8);
            if (at == std::string::npos)
                continue;
            const char close = text[at] == '"' ? '"' : '>';
            const size_t end = text.find(close, at + 1);
            if (end == std::string::npos)
                continue;
            const std::string header = text.substr(at + 1, end - at - 1);
            if (close == '"')
                CheckProjectInclude(file, line, header, breaches);
            else
                CheckLibraryInclude(file, line, header, breaches);
        }
    }
    for (const std::string& breach : breaches)
        std::printf("%s\n", breach.c_str());
    std::printf("check_layers: %zu files, %zu breaches of the layer order\n", paths.size(), breaches.size());
    return breaches.empty() ? 0 : 1;
}

// The global symbols a library defines and leaves undefined, from `nm -P`.
struct LibrarySymbols {
    std::string path;
    int layer;
    std::set<std::string> defined;
    std::set<std::string> undefined;
};

bool ReadSymbols(const std::string& nm, LibrarySymbols& library)
{
    const std::string command = "'" + nm + "' -P '" + library.path + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return false;
    char line[8192];
    while (std::fgets(line, sizeof line, pipe)) {
        char name[8000];
        char type = 0;
        if (std::sscanf(line, "%7999s %c", name, &type) != 2)
            continue;
        if (type == 'U')
            library.undefined.insert(name);
        else if ((type >= 'A' && type <= 'Z') || type == 'u' || type == 'v' || type == 'w' || type == 'i')
            library.defined.insert(name);
    }
    return pclose(pipe) == 0;
}

int CheckLinks(const std::string& nm, int count, char** arguments)
{
    std::vector<LibrarySymbols> libraries;
    for (int i = 0; i < count; ++i) {
        const std::string argument = arguments[i];
        const size_t equals = argument.rfind('=');
        if (equals == std::string::npos) {
            std::printf("check_layers: \"%s\" is not <library>=<layer>\n", argument.c_str());
            return 2;
        }
        LibrarySymbols library{argument.substr(0, equals), std::atoi(argument.c_str() + equals + 1), {}, {}};
        if (!ReadSymbols(nm, library)) {
            std::printf("check_layers: %s cannot read %s\n", nm.c_str(), library.path.c_str());
            return 2;
        }
        libraries.push_back(std::move(library));
    }
    size_t breaches = 0;
    for (const LibrarySymbols& library : libraries) {
        for (const std::string& symbol : library.undefined) {
            if (library.defined.count(symbol))
                continue;
            bool definedAtOrBelow = false;
            const LibrarySymbols* higher = nullptr;
            for (const LibrarySymbols& other : libraries) {
                if (&other == &library || !other.defined.count(symbol))
                    continue;
                if (other.layer <= library.layer)
                    definedAtOrBelow = true;
                else if (!higher)
                    higher = &other;
            }
            if (higher && !definedAtOrBelow) {
                std::printf("%s needs %s, which only %s of a higher layer defines\n", library.path.c_str(),
                            symbol.c_str(), higher->path.c_str());
                ++breaches;
            }
        }
    }
    std::printf("check_layers: %zu libraries, %zu calls into higher layers\n", libraries.size(), breaches);
    return breaches == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "includes") == 0)
        return CheckIncludes(argv[2]);
    if (argc >= 3 && std::strcmp(argv[1], "links") == 0)
        return CheckLinks(argv[2], argc - 3, argv + 3);
    std::fprintf(stderr, "usage: check_layers includes <root> | links <nm> <library>=<layer> ...\n");
    return 2;
}
