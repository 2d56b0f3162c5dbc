/*
 * Saves pictures into the user's pictures folder and opens shared ones with the desktop's handler.
 * ShareToOther and SaveImageToPhotos both go through copyToPictures, which joins picturesFolder to
 * copyWithoutOverwriting; the first then tries the handler on the finished copy. Failures travel
 * back as a Copy with an empty path and a message for the player, while details go to the log. No
 * state is kept between calls: the environment and the folders are looked at afresh each time.
 */
#include "engine/platform/native_plugin.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/core/files.h"
#include "engine/core/log.h"

// POSIX leaves this declaration to the program; posix_spawn below needs it to pass the game's
// environment on.
extern char** environ;

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTag = "[NativePlugin] ";
constexpr std::string_view kAppFolder = "Huebook";
constexpr std::string_view kOpener = "xdg-open";
// Enough for any player's folder of saved pictures; past it something is wrong.
constexpr int kMaxSuffix = 100000;

// An unset variable and an empty one look alike to callers, which test for empty only. It also
// avoids building a string from a null pointer.
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

fs::path homeFolder() {
    return environment("HOME");
}

// The pictures entry of the user's dirs file: XDG_PICTURES_DIR="$HOME/Pictures".
fs::path picturesFromUserDirs() {
    fs::path config = environment("XDG_CONFIG_HOME");
    if (config.empty()) {
        const fs::path home = homeFolder();
        if (home.empty())
            return {};
        config = home / ".config";
    }
    // A missing file needs no check of its own: the first getline fails and the result is empty,
    // which sends picturesFolder on to its next choice.
    std::ifstream file(config / "user-dirs.dirs");
    std::string line;
    constexpr std::string_view kKey = "XDG_PICTURES_DIR=";
    while (std::getline(file, line)) {
        if (!line.starts_with(kKey))
            continue;
        // With a home of /home/player, the value "$HOME/Pictures" first loses its quotes and then
        // becomes /home/player/Pictures.
        std::string value = line.substr(kKey.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        constexpr std::string_view kHome = "$HOME";
        if (value.starts_with(kHome))
            value = homeFolder().string() + value.substr(kHome.size());
        // The file may only name folders by an absolute path or one under $HOME.
        if (!value.empty() && value.front() == '/')
            return value;
    }
    return {};
}

// Keeps a file name to plain letters, digits, '-' and '_', whatever the picture is called.
std::string safeStem(std::string_view stem) {
    std::string out;
    // The unsigned type matters, since isalnum is undefined for negative values, which bytes above
    // 127 can be in a plain char. Separators are replaced too, so "cats/one 2" becomes
    // "cats_one_2" and stays a single name within the folder.
    for (unsigned char c : stem)
        out.push_back(std::isalnum(c) || c == '-' || c == '_' ? static_cast<char>(c) : '_');
    return out.empty() ? std::string("picture") : out;
}

fs::path findOnPath(std::string_view program) {
    const std::string path = environment("PATH");
    std::size_t start = 0;
    // For "/usr/bin:/bin" the folders are cut at 0 to 8 and 9 to 13, then start becomes 14, past
    // the length of 13, and the loop ends. The last entry has no colon after it, so min turns npos
    // into the length.
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find(':', start), path.size());
        const std::string folder = path.substr(start, end - start);
        // An empty entry is skipped, so the current directory is not searched on its account.
        if (!folder.empty()) {
            const fs::path candidate = fs::path(folder) / program;
            if (::access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        start = end + 1;
    }
    return {};
}

NativePlugin::Copy copyToPictures(const fs::path& imagePath, std::string_view stem) {
    return NativePlugin::copyWithoutOverwriting(imagePath, NativePlugin::picturesFolder(), stem);
}

}  // namespace

bool NativePlugin::Exists() {
    return true;
}

bool NativePlugin::TryShareToTwitter(const fs::path&) {
    return false;
}

bool NativePlugin::TryShareToInstagram(const fs::path&) {
    return false;
}

// The result tells about the copy alone. A handler that is missing or does not start is only
// logged, because the picture has been saved by then.
NativePlugin::Copy NativePlugin::ShareToOther(const fs::path& imagePath) {
    Copy copy = copyToPictures(imagePath, "huebook");
    if (copy.ok() && !openWithDefaultHandler(copy.path))
        log::info(std::string(kTag) + "No desktop handler to open " + copy.path.string() +
                  "; the copy stays there");
    return copy;
}

bool NativePlugin::HasPhotosPermission() {
    return true;
}

// The name is a wish: copyWithoutOverwriting cleans it and may add a number, so callers should
// take the final name from the returned path.
NativePlugin::Copy NativePlugin::SaveImageToPhotos(const fs::path& imagePath,
                                                   std::string_view imageName) {
    return copyToPictures(imagePath, imageName.empty() ? std::string_view("picture") : imageName);
}

fs::path NativePlugin::picturesFolder() {
    fs::path pictures = environment("XDG_PICTURES_DIR");
    // A relative path would depend on where the game was started, so it is treated as if it were
    // unset.
    if (pictures.empty() || !pictures.is_absolute())
        pictures = picturesFromUserDirs();
    if (pictures.empty()) {
        const fs::path home = homeFolder();
        // The empty path is the signal copyWithoutOverwriting turns into its message about a
        // missing pictures folder.
        if (home.empty())
            return {};
        pictures = home / "Pictures";
    }
    return pictures / kAppFolder;
}

NativePlugin::Copy NativePlugin::copyWithoutOverwriting(const fs::path& source,
                                                        const fs::path& folder,
                                                        std::string_view stem) {
    if (folder.empty())
        return {.problem = "There is no pictures folder (no home folder is set)"};
    // The source is read in full before anything is created, so an unreadable or empty picture
    // leaves no file behind.
    const std::optional<std::vector<std::uint8_t>> bytes = files::readBytes(source);
    if (!bytes || bytes->empty()) {
        log::error(std::string(kTag) + "The image " + source.string() + " cannot be read");
        return {.problem = "The picture could not be prepared"};
    }
    std::error_code error;
    // The error is not looked at here: if the folder could not be made, the open below fails and
    // reports why.
    fs::create_directories(folder, error);
    const std::string base = safeStem(stem);
    const std::string extension = source.extension().string();
    // For a stem "cat" and a .png source the names tried are cat.png, cat-2.png, cat-3.png and so
    // on.
    for (int n = 1; n <= kMaxSuffix; ++n) {
        std::string name = base;
        if (n > 1) {
            name.append("-");
            name.append(std::to_string(n));
        }
        name.append(extension);
        const fs::path target = folder / name;
        // O_EXCL: an existing file (even one made a moment ago) is never replaced.
        const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) {
            // Only a taken name is worth another try. Other errors, such as a folder without write
            // permission, would most likely repeat for each name, so they end the search.
            if (errno == EEXIST)
                continue;
            // Copied at once, since the logging that follows may change errno.
            const std::string why = std::strerror(errno);
            log::error(std::string(kTag) + "Cannot write in " + folder.string() + ": " + why);
            return {.problem = "Cannot write in " + folder.string() + " (" + why + ")"};
        }
        std::size_t written = 0;
        // write may take fewer bytes than offered or be interrupted by a signal, so it goes on
        // from what was accepted. Any other error ends the loop, and the length check below
        // catches the shortfall.
        while (written < bytes->size()) {
            const ssize_t n2 = ::write(fd, bytes->data() + written, bytes->size() - written);
            if (n2 < 0 && errno == EINTR)
                continue;
            if (n2 <= 0)
                break;
            written += static_cast<std::size_t>(n2);
        }
        // Some file systems report a failed write only on close, so its result counts as part of
        // the copy.
        const bool closed = ::close(fd) == 0;
        if (written != bytes->size() || !closed) {
            const std::string why = std::strerror(errno);
            // The exclusive create proved this file is our own, so removing the partial copy
            // cannot delete an earlier picture.
            fs::remove(target, error);
            log::error(std::string(kTag) + "Could not write " + target.string() + ": " + why);
            return {.problem = "Cannot write in " + folder.string() + " (" + why + ")"};
        }
        log::info(std::string(kTag) + "Saved a copy as " + target.string());
        return {.path = target};
    }
    log::error(std::string(kTag) + "Every name for \"" + base + "\" is taken in " +
               folder.string());
    return {.problem = "Every file name is taken in " + folder.string()};
}

bool NativePlugin::openWithDefaultHandler(const fs::path& path) {
    const fs::path opener = findOnPath(kOpener);
    if (opener.empty())
        return false;
    const std::string program = opener.string();
    const std::string argument = path.string();
    // The list must end in a null pointer. The casts only satisfy the C signature, and the two
    // strings above must live until the spawn has returned.
    std::vector<char*> argv = {const_cast<char*>(program.c_str()),
                               const_cast<char*>(argument.c_str()), nullptr};
    pid_t pid = 0;
    // posix_spawn returns its error number instead of setting errno, so the message is built from
    // that value. Success means the program was started, not that it could show the picture.
    const int failed = ::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (failed != 0) {
        log::warning(std::string(kTag) + "Could not start " + program + ": " +
                     std::strerror(failed));
        return false;
    }
    // Reaped apart, so the game neither waits for the viewer nor leaves a zombie.
    std::thread([pid] {
        int status = 0;
        // Waits again when a signal interrupts it; any other failure ends the thread. The pid is
        // captured by value because the calling function returns long before the viewer closes.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

}  // namespace engine
