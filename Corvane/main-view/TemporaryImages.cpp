#include "Corvane/main-view/TemporaryImages.h"

#include "Corvane/services/AppConfig.h"
#include "platform/system/RegularFile.h"

#include <QStandardPaths>
#include <QUuid>

#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace corvane {
namespace {

constexpr std::string_view imagesFolderName = "Images";

// An open folder, closed with its holder.
class ImagesFolderHandle {
public:
    explicit ImagesFolderHandle(int descriptor = -1) : descriptor_(descriptor) {}
    ~ImagesFolderHandle()
    {
        if (descriptor_ >= 0) ::close(descriptor_);
    }
    ImagesFolderHandle(ImagesFolderHandle&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}
    ImagesFolderHandle& operator=(ImagesFolderHandle&& other) noexcept
    {
        std::swap(descriptor_, other.descriptor_);
        return *this;
    }
    ImagesFolderHandle(const ImagesFolderHandle&) = delete;
    ImagesFolderHandle& operator=(const ImagesFolderHandle&) = delete;
    int get() const { return descriptor_; }

private:
    int descriptor_;
};

// The folder `name` in `parent`, made when missing, as a folder of ours that no one else can use:
// opened without following a link (a link there is refused) and checked on the open folder, which
// cannot be swapped afterwards. Ours with a wider mode is narrowed.
std::expected<ImagesFolderHandle, TemporaryImageError> openPrivateImagesFolder(int parent, const std::string& name)
{
    if (::mkdirat(parent, name.c_str(), 0700) != 0 && errno != EEXIST)
        return std::unexpected(TemporaryImageError::cannotCreateFolder);
    ImagesFolderHandle folder(::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (folder.get() < 0) {
        struct stat link {};
        const bool isLink = ::fstatat(parent, name.c_str(), &link, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(link.st_mode);
        return std::unexpected(isLink ? TemporaryImageError::notPrivateFolder : TemporaryImageError::cannotCreateFolder);
    }
    struct stat status {};
    if (::fstat(folder.get(), &status) != 0) return std::unexpected(TemporaryImageError::cannotCreateFolder);
    if (!S_ISDIR(status.st_mode) || status.st_uid != ::geteuid()) return std::unexpected(TemporaryImageError::notPrivateFolder);
    if ((status.st_mode & 07777) != 0700 && ::fchmod(folder.get(), 0700) != 0)
        return std::unexpected(TemporaryImageError::notPrivateFolder);
    return folder;
}

// The folder that holds the application's folder: the user's runtime or cache folder, whose own
// place the user chose (a link there is followed).
std::expected<ImagesFolderHandle, TemporaryImageError> openImagesBase(const std::filesystem::path& base)
{
    std::error_code error;
    std::filesystem::create_directories(base, error);
    ImagesFolderHandle folder(::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0) return std::unexpected(TemporaryImageError::cannotCreateFolder);
    return folder;
}

// This process's own folder in the images folder, through the private folders above it.
std::expected<ImagesFolderHandle, TemporaryImageError> openProcessImagesFolder(const std::filesystem::path& folder)
{
    auto current = openImagesBase(folder.parent_path().parent_path());
    for (const std::string& name :
         {folder.parent_path().filename().string(), folder.filename().string(), std::to_string(::getpid())}) {
        if (!current) return current;
        current = openPrivateImagesFolder(current->get(), name);
    }
    return current;
}

// The process id that names a sub-folder of the images folder, if it is one.
std::optional<pid_t> imagesFolderProcess(const std::string& name)
{
    pid_t process = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), process);
    if (error != std::errc() || end != name.data() + name.size() || process <= 0) return std::nullopt;
    return process;
}

std::optional<QByteArray> processName(const std::string& process)
{
    const auto name = readRegularFile(std::filesystem::path("/proc") / process / "comm", 4096);
    if (!name) return std::nullopt;
    return *name;
}

// Whether another process of the user runs this program under that id.
bool isOtherRunningInstance(pid_t process)
{
    if (process == ::getpid()) return false;
    const std::string id = std::to_string(process);
    struct stat status {};
    if (::stat(("/proc/" + id).c_str(), &status) != 0 || status.st_uid != ::geteuid()) return false;
    const auto name = processName(id);
    return name && name == processName("self");
}

bool isImagesFolderPath(const std::filesystem::path& folder)
{
    return folder.is_absolute() && folder.has_relative_path() && !folder.filename().empty();
}

bool isImageFileName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// Whether `name` in the folder is a regular file of ours of that size (a link is not followed).
bool holdsFileOfSize(int folder, const std::string& name, qsizetype size)
{
    struct stat status {};
    return ::fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode) &&
           status.st_uid == ::geteuid() && status.st_size == size;
}

} // namespace

std::string errorDescription(TemporaryImageError error)
{
    switch (error) {
    case TemporaryImageError::cannotCreateFolder: return "The folder of the picture file could not be created.";
    case TemporaryImageError::cannotWrite: return "The picture file could not be written.";
    case TemporaryImageError::notPrivateFolder: return "The folder of the picture file is not the user's own.";
    }
    return "The picture file could not be written.";
}

std::optional<std::string> errorFailureReason(TemporaryImageError error)
{
    if (error == TemporaryImageError::notPrivateFolder)
        return "A link or a folder of another user stands where the program keeps its pictures.";
    return std::nullopt;
}

std::filesystem::path standardTemporaryImagesFolder()
{
    // A folder of the user's own: under the shared temporary folder another user could take the
    // name first, or put a link there that our writes would follow.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && runtime.startsWith(QLatin1Char('/')))
        return std::filesystem::path(runtime.toStdString()) / AppConfig::bundleIdentifier / imagesFolderName;
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty()) return {};
    return std::filesystem::path(cache.toStdString()) / AppConfig::bundleIdentifier / imagesFolderName;
}

std::expected<std::filesystem::path, TemporaryImageError>
writeTemporaryImage(const std::filesystem::path& folder, const QString& fileName, const QByteArray& data)
{
    if (!isImagesFolderPath(folder)) return std::unexpected(TemporaryImageError::cannotCreateFolder);
    const std::string name = fileName.toStdString();
    if (!isImageFileName(name)) return std::unexpected(TemporaryImageError::cannotWrite);

    const auto processFolder = openProcessImagesFolder(folder);
    if (!processFolder) return std::unexpected(processFolder.error());
    const std::string item = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    const auto itemFolder = openPrivateImagesFolder(processFolder->get(), item);
    if (!itemFolder) return std::unexpected(itemFolder.error());

    // A new file only: nothing that stands there, a link least of all, is written through.
    ImagesFolderHandle file(::openat(itemFolder->get(), name.c_str(),
                                     O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    const bool written = file.get() >= 0 && writeEveryByte(file.get(), data) == 0;
    const std::filesystem::path path = folder / std::to_string(::getpid()) / item / name;
    if (!written) {
        std::error_code ignored;
        std::filesystem::remove_all(path.parent_path(), ignored);
        return std::unexpected(TemporaryImageError::cannotWrite);
    }
    return path;
}

std::expected<std::filesystem::path, TemporaryImageError>
keepTemporaryImage(const std::filesystem::path& folder, const QString& fileName, const QByteArray& data)
{
    if (!isImagesFolderPath(folder)) return std::unexpected(TemporaryImageError::cannotCreateFolder);
    const std::string name = fileName.toStdString();
    if (!isImageFileName(name) || name.starts_with('.')) return std::unexpected(TemporaryImageError::cannotWrite);

    const auto processFolder = openProcessImagesFolder(folder);
    if (!processFolder) return std::unexpected(processFolder.error());
    const std::filesystem::path path = folder / std::to_string(::getpid()) / name;
    if (holdsFileOfSize(processFolder->get(), name, data.size())) return path;

    // Written under a hidden name of its own, then renamed over the name: a reader never finds half a file.
    const std::string hidden = "." + QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    ImagesFolderHandle file(::openat(processFolder->get(), hidden.c_str(),
                                     O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    const bool written = file.get() >= 0 && writeEveryByte(file.get(), data) == 0;
    if (!written || ::renameat(processFolder->get(), hidden.c_str(), processFolder->get(), name.c_str()) != 0) {
        ::unlinkat(processFolder->get(), hidden.c_str(), 0);
        return std::unexpected(TemporaryImageError::cannotWrite);
    }
    return path;
}

void removeOwnTemporaryImages(const std::filesystem::path& folder)
{
    if (!isImagesFolderPath(folder)) return;
    std::error_code ignored;
    std::filesystem::remove_all(folder / std::to_string(::getpid()), ignored);
}

void removeTemporaryImages(const std::filesystem::path& folder)
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        std::error_code ignored;
        if (!entry.is_directory(ignored) || entry.is_symlink(ignored)) continue;
        // Folders of another layout (items straight in the folder) were left by earlier versions.
        const auto process = imagesFolderProcess(entry.path().filename().string());
        if (process && isOtherRunningInstance(*process)) continue;
        std::filesystem::remove_all(entry.path(), ignored);
    }
}

} // namespace corvane
