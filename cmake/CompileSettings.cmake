# One interface target carries the settings every target of the project compiles with.
add_library(halvion_compile_settings INTERFACE)

target_compile_features(halvion_compile_settings INTERFACE cxx_std_20)

target_compile_options(halvion_compile_settings INTERFACE
    -Wall -Wextra -Wpedantic -Wnon-virtual-dtor -Wcast-align
    -Woverloaded-virtual -Wformat=2 -Wimplicit-fallthrough)
# Clang (the fuzzing build) names the local-shadowing warning differently.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    target_compile_options(halvion_compile_settings INTERFACE -Wshadow-uncaptured-local)
else()
    target_compile_options(halvion_compile_settings INTERFACE -Wshadow=local)
endif()

# String and connect hygiene: every conversion between bytes and text is explicit, no
# "signals"/"slots" keywords, no narrowing in connects.
target_compile_definitions(halvion_compile_settings INTERFACE
    QT_NO_CAST_FROM_ASCII
    QT_NO_CAST_TO_ASCII
    QT_NO_CAST_FROM_BYTEARRAY
    QT_NO_URL_CAST_FROM_STRING
    QT_NO_KEYWORDS
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
    QT_NO_FOREACH
    QT_USE_QSTRINGBUILDER
    QT_DISABLE_DEPRECATED_UP_TO=0x060400)

option(HALVION_WARNINGS_AS_ERRORS "Treat compiler warnings as errors (CI builds)" OFF)
if(HALVION_WARNINGS_AS_ERRORS)
    target_compile_options(halvion_compile_settings INTERFACE -Werror)
endif()

if(HALVION_SANITIZE)
    set(_halvion_sanitizers -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_compile_options(halvion_compile_settings INTERFACE ${_halvion_sanitizers})
    target_link_options(halvion_compile_settings INTERFACE ${_halvion_sanitizers})
endif()

# The fuzzing build: every source gets libFuzzer's coverage hooks and both sanitizers; only the
# harnesses link libFuzzer's main (fuzz/CMakeLists.txt).
if(HALVION_BUILD_FUZZERS)
    set(_halvion_fuzz_flags -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
        -fno-sanitize-recover=undefined)
    target_compile_options(halvion_compile_settings INTERFACE ${_halvion_fuzz_flags})
    target_link_options(halvion_compile_settings INTERFACE -fsanitize=address,undefined)
endif()
