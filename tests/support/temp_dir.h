// A scoped folder on the host for the tests that need real files: made
// fresh under $TMPDIR (or /tmp when it is unset or empty), removed with its
// contents when the object goes.
#pragma once

#include <string>
#include <vector>

namespace talvo::testing {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // Path of name inside the folder.
  std::string At(const std::string& name) const { return path_ + "/" + name; }
  void Write(const std::string& name, const std::string& bytes) const;
  std::string Read(const std::string& name) const;
  bool Exists(const std::string& name) const;
  void MakeDir(const std::string& name) const;
  // Names in the folder, sorted.
  std::vector<std::string> List() const;

 private:
  std::string path_;
};

}  // namespace talvo::testing
