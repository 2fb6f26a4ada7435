#pragma once

#include <string>

// A fresh, empty folder for one test, removed with everything in it when the
// object goes. It lives under $ZELMO_TEST_TMP (set by CTest) or else under /tmp.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The folder's path, without a trailing "/".
    const std::string& Path() const { return path_; }
    // Path() + "/" + name.
    std::string File(const std::string& name) const;
    // Writes bytes into the file name inside the folder (created or replaced).
    void Write(const std::string& name, const std::string& bytes) const;
    // The file's whole content; empty when it cannot be read.
    std::string Read(const std::string& name) const;
    bool Exists(const std::string& name) const;

private:
    std::string path_;
};
