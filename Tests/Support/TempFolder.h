#pragma once
// A fresh temporary folder for one test, removed with everything in it at the end. With
// `enter` set, it is also the working directory (the game folder) while it lives.

#include <string>

class TempFolder {
public:
    explicit TempFolder(bool enter = true);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return mPath; }
    // Host path of a file below the folder (slashes).
    std::string File(const std::string& relative) const { return mPath + "/" + relative; }

    // Writes a file below the folder, making its folders; returns its host path.
    std::string Write(const std::string& relative, const std::string& bytes) const;
    // The bytes of a file below the folder, or an empty string when it is missing.
    std::string Read(const std::string& relative) const;
    bool Exists(const std::string& relative) const;

private:
    std::string mPath;
    std::string mPrevious;
    bool mEntered = false;
};
