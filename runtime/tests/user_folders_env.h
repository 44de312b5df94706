/*
 * Redirects the four variables on construction, noting each old value first, and puts them back on
 * destruction. The environment belongs to the whole process, so objects whose lifetimes overlap
 * must end in reverse order.
 */
#pragma once
// A test's own HOME and XDG folders, all below one fresh temporary folder; the earlier
// values come back when it goes.
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/tests/temp_folder.h"
#include "runtime/user_folders.h"

namespace rt::testing {

class UserFoldersEnv {
  public:
    // The folders are only named, not created; whoever writes there has to make them.
    UserFoldersEnv() {
        Set("HOME", home_.Path() / "home");
        Set("XDG_CONFIG_HOME", home_.Path() / "config");
        Set("XDG_DATA_HOME", home_.Path() / "data");
        Set("XDG_STATE_HOME", home_.Path() / "state");
    }
    ~UserFoldersEnv() {
        // A variable that was not set before is removed again, since an empty value is not the
        // same as none.
        for (auto& [name, value] : saved_) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
        rt::SetUsesUserFoldersForTesting(std::nullopt);
    }
    UserFoldersEnv(const UserFoldersEnv&) = delete;
    UserFoldersEnv& operator=(const UserFoldersEnv&) = delete;

    const std::filesystem::path& Root() const { return home_.Path(); }

  private:
    void Set(const std::string& name, const std::filesystem::path& value) {
        // Copied into a string before setenv runs, which may invalidate the pointer getenv
        // returned.
        const char* old = std::getenv(name.c_str());
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        ::setenv(name.c_str(), value.c_str(), 1);
    }

    TempFolder home_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace rt::testing
