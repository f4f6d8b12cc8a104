#pragma once

// ctest labels of a test suite, written where the suite is defined, on a line of its own at the
// start of the line:
//
//   QUILLON_TEST_LABELS(SubmixOutputTest, realtime);
//
// tests/CMakeLists.txt reads these lines and gives every test of the suite (in that folder's
// executable) the labels. A suite's kind is one of unit, gui, e2e and soak: without one among its
// labels it keeps its folder's kind. "realtime" marks the suites of the real-time code, the ones
// ThreadSanitizer builds and runs (tools/sanitize.sh thread). The macro itself compiles to nothing.
#define QUILLON_TEST_LABELS(suite, labels) static_assert(true, #suite ": " #labels)
