#pragma once
// The bridge to the device's share sheet and photo gallery. A phone build
// hands the image to its native plugin; on a desktop, sharing and saving both
// copy the image into the user's pictures folder (the XDG pictures directory,
// else ~/Pictures) in a "Huebook" folder, never over an earlier file, and
// sharing then opens the copy with the desktop's default handler (xdg-open)
// when there is one. The handler is started directly, never through a shell,
// with the path as its one argument. Main thread only.

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class NativePlugin {
public:
    // Where a desktop copy went, or why there is none.
    struct Copy {
        std::filesystem::path path;  // empty on failure
        std::string problem;         // what went wrong, for the player; empty on success
        bool ok() const { return !path.empty(); }
    };

    // True when the bridge is there: always on a desktop.
    static bool Exists();
    // The desktop has no such apps to hand an image to: false.
    static bool TryShareToTwitter(const std::filesystem::path& imagePath);
    static bool TryShareToInstagram(const std::filesystem::path& imagePath);
    // Copies the image into the pictures folder and opens the copy.
    static Copy ShareToOther(const std::filesystem::path& imagePath);
    // A desktop asks no permission to write the user's folders.
    static bool HasPhotosPermission();
    // Copies the image into the pictures folder as imageName (or "picture").
    static Copy SaveImageToPhotos(const std::filesystem::path& imagePath,
                                  std::string_view imageName);

    // The folder copies go to: $XDG_PICTURES_DIR, else the pictures entry of
    // the user's dirs file, else ~/Pictures; each with "Huebook" under it.
    static std::filesystem::path picturesFolder();
    // Copies source into folder as stem + extension, or stem-2, stem-3, ... when
    // taken; the file is created exclusively, so an earlier one is never replaced.
    static Copy copyWithoutOverwriting(const std::filesystem::path& source,
                                       const std::filesystem::path& folder, std::string_view stem);
    // Starts the desktop's default handler on path; false when there is none
    // (no xdg-open on the PATH) or it could not start. It is not waited for.
    static bool openWithDefaultHandler(const std::filesystem::path& path);
};

}  // namespace engine
