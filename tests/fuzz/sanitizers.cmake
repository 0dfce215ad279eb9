# The sanitizer build: with ZUL_FUZZ every module and program is compiled by clang with
# AddressSanitizer and UndefinedBehaviorSanitizer (any report ends the process), and the
# libFuzzer targets of tests/fuzz are built. Use a build folder of its own
# (CXX=clang++ cmake -S . -B build-fuzz -DZUL_FUZZ=ON); the ordinary build is unchanged.
option(ZUL_FUZZ "Build with sanitizers and build the fuzz targets (clang only)" OFF)
if(ZUL_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "ZUL_FUZZ needs clang: configure with CXX=clang++ CC=clang")
  endif()
  set(ZUL_SANITIZE -fsanitize=address,undefined -fno-sanitize-recover=all
                   -fno-omit-frame-pointer)
  add_compile_options(${ZUL_SANITIZE} -fsanitize=fuzzer-no-link)
  add_link_options(${ZUL_SANITIZE})
endif()
