#pragma once

// Loopback helpers shared by the tests that talk to servers of their own.

namespace testkit {

// A loopback port with nobody listening: a request to it fails at once, without a name lookup.
int closedPort();

}  // namespace testkit
