// Where installed programs live, which the generator never writes into.
// The generator writes its scenario beside itself, as it always has, when it
// sits in a folder of one's own; a copy that the system or an install put
// among installed programs refuses instead (status 3), since its files would
// land among the system's programs (as root) or fail one by one (as anybody
// else).
//
// An installed copy is one whose folder is
//   - on a POSIX system: /bin or /sbin; /usr or /snap or any folder under
//     them, but for /usr/src, /usr/local/src and what is under them (where
//     people build things of their own); /opt, a package's folder /opt/NAME
//     and its /opt/NAME/bin and /opt/NAME/sbin (deeper folders under /opt
//     are left alone: a runner's work folder may be there);
//   - on Windows: the Windows folder, a Program Files folder, or any folder
//     under them;
//   - anywhere: a folder named "bin" beside a "share/doc/scenario-generator"
//     folder, which is how an install lays the programs out under its prefix
//     (`cmake --install build --prefix ~/.local`, the .deb under /usr).
//
// Plain code without the system's calls, so its rules are tested on every
// build; the platforms give it the folder and what they know of the machine.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace scenario::platform {

// The folder an install puts the documents in, beside its bin folder.
inline constexpr std::string_view installed_documents = "share/doc/scenario-generator";

// Whether the absolute POSIX folder `folder` is one of the system's program
// folders (the first rule above).
bool is_posix_program_folder(std::string_view folder);

// Whether the absolute Windows folder `folder` is one of `system_folders`
// (the Windows folder, the Program Files folders) or under one, compared as
// Windows compares names: letter case and '/' against '\' do not count, nor
// does the extended-length prefix "\\?\".
bool is_under_windows_folders(std::string_view folder, const std::vector<std::string>& system_folders);

// Whether `folder` is named "bin" and `folder_exists` finds the install's
// documents beside it; `separator` is the platform's.
bool is_install_bin_folder(std::string_view folder, char separator,
                           const std::function<bool(const std::string&)>& folder_exists);

// What the generator says when it refuses to write into `folder`.
std::string installed_folder_refusal(std::string_view folder);

}  // namespace scenario::platform
