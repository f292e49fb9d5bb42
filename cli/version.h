#pragma once
// What `lottery --version` prints: the program's version and, in a build from
// a git checkout, the commit it was built from. Generated at build time.
namespace cli {

const char* VersionText();

}  // namespace cli
