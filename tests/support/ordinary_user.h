#pragma once

namespace kd::test {

// For a test that needs an ordinary user's permissions: root writes into
// read-only files and folders. As root, runs this same test again in a child
// under uid and gid 65534 (through setpriv), checks that it passed, and
// returns true: the caller returns at once. As an ordinary user (the child
// among them) returns false and the test goes on.
//     if (test::RanAsOrdinaryUser()) return;
bool RanAsOrdinaryUser();

} // namespace kd::test
