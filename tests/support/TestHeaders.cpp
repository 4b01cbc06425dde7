// The source the test programs' shared precompiled header is made with (engine_test_headers):
// it has no code of its own.
