// Real files in a fresh folder for tests that rename on disk. Names are raw bytes, so names
// that are not UTF-8 can be made and found again.
//
// An item is written as one string:  "d/" a folder,  "l->t" a symbolic link to t,
// "name" a file whose contents are its own relative path ("d/f" holds "d/f").
// listing() writes the folder's contents back the same way, with the contents of each file:
//   {"d/", "d/f=d/f", "l->t", "x=a"}  (x holds what file a held before it was renamed).
#pragma once

#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace numora {

inline std::string readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeWholeFile(const std::string& path, const std::string& contents) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << contents;
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

// Creates the items (see above) under `root`, in the order given.
inline void createItems(const std::string& root, const std::vector<std::string>& items) {
    for (const std::string& item : items) {
        const auto arrow = item.find("->");
        if (arrow != std::string::npos) {
            if (::symlink(item.substr(arrow + 2).c_str(),
                          (root + "/" + item.substr(0, arrow)).c_str()) != 0) {
                throw std::runtime_error("cannot link " + item);
            }
        } else if (!item.empty() && item.back() == '/') {
            if (::mkdir((root + "/" + item).c_str(), 0755) != 0) {
                throw std::runtime_error("cannot make folder " + item);
            }
        } else {
            writeWholeFile(root + "/" + item, item);
        }
    }
}

inline void listInto(const std::string& root, const std::string& prefix,
                     std::vector<std::string>& out) {
    DIR* dir = ::opendir((root + "/" + prefix).c_str());
    if (dir == nullptr) {
        throw std::runtime_error("cannot list " + root + "/" + prefix);
    }
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..") {
            names.push_back(name);
        }
    }
    ::closedir(dir);
    for (const std::string& name : names) {
        const std::string rel = prefix + name;
        const std::string full = root + "/" + rel;
        struct stat st;
        if (::lstat(full.c_str(), &st) != 0) {
            throw std::runtime_error("cannot read " + full);
        }
        if (S_ISDIR(st.st_mode)) {
            out.push_back(rel + "/");
            listInto(root, rel + "/", out);
        } else if (S_ISLNK(st.st_mode)) {
            std::string target(4096, '\0');
            const auto n = ::readlink(full.c_str(), target.data(), target.size());
            target.resize(n < 0 ? 0 : static_cast<std::size_t>(n));
            out.push_back(rel + "->" + target);
        } else {
            out.push_back(rel + "=" + readWholeFile(full));
        }
    }
}

inline std::vector<std::string> listing(const std::string& root) {
    std::vector<std::string> out;
    listInto(root, "", out);
    std::sort(out.begin(), out.end());
    return out;
}

// A fresh folder under `parent`, removed with everything in it at the end.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& parent = std::filesystem::temp_directory_path()) {
        std::string pattern = parent + "/numora-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot make a folder in " + parent);
        }
        path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace numora
