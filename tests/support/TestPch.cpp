// Builds the test programs' precompiled header (tests/support/TestPch.hpp), which they reuse.
