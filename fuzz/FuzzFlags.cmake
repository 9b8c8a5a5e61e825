# Compiler flags of the fuzz build (VELKOR_FUZZ). Included by the top-level CMakeLists.txt
# before any library, so the whole tree carries libFuzzer's coverage instrumentation and the
# address and undefined-behaviour checks; the fuzz targets themselves add -fsanitize=fuzzer
# (libFuzzer's main) when they link.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang" OR NOT CMAKE_C_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "VELKOR_FUZZ needs clang (configure with CC=clang CXX=clang++)")
endif()
if(VELKOR_SANITIZE)
  message(FATAL_ERROR "VELKOR_FUZZ already builds with the sanitizers; leave VELKOR_SANITIZE off")
endif()
# No recovery: an undefined-behaviour report ends the run like a crash, so libFuzzer keeps the
# input that caused it.
add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                    -fno-omit-frame-pointer -g)
add_link_options(-fsanitize=address,undefined)
