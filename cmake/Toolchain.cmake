# Compiler and linker settings that hold for every target.

set(CMAKE_CXX_FLAGS_RELEASE "-O2")
set(CMAKE_CXX_FLAGS_DEBUG "-O0 -g1")
# What runs around the library (the simulator, the host, the sandbox and the tests) is optimised a
# little, which keeps every check of the sanitizers and takes a quarter off the time of the sweeps.
set(KAVU_AROUND_LIBRARY $<$<CONFIG:Debug>:-O1>)
# A fuzzer is judged by its inputs a second, and still keeps every check of the sanitizers.
if(KAVU_FUZZ)
  set(CMAKE_CXX_FLAGS_DEBUG "-O1 -g1")
endif()

add_compile_options(-Wall -Wextra -Wformat=2 -fno-semantic-interposition)
# Clang builds only the fuzzer.
add_compile_options($<$<CXX_COMPILER_ID:GNU>:-Werror>)
# Table rows name only the columns in which they differ from the default.
add_compile_options(-Wno-missing-field-initializers)
# An empty line is printed as an empty format.
add_compile_options(-Wno-format-zero-length)
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=)

if(KAVU_COVERAGE)
  add_compile_options(-fprofile-instr-generate -fcoverage-mapping)
  add_link_options(-fprofile-instr-generate)
endif()

if(KAVU_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize=vptr -fno-sanitize-recover=all)
  add_compile_definitions(_GLIBCXX_ASSERTIONS)
  add_link_options(-fsanitize=address,undefined)
  # For the shared libraries. The texts that describe undefined behaviour would be a million
  # relocations at every start; a trap gets a stack trace from AddressSanitizer all the same.
  set(KAVU_QUICK_START -fsanitize-undefined-trap-on-error)
else()
  add_compile_options(-fstack-protector-strong -fstack-clash-protection -fcf-protection)
  add_compile_definitions($<$<CONFIG:Release>:_FORTIFY_SOURCE=2>)
  add_link_options(LINKER:-z,relro,-z,now,-z,noexecstack LINKER:--as-needed)
endif()

# Both only make builds faster, so neither is required.
find_program(KAVU_CCACHE ccache)
if(KAVU_CCACHE)
  set(CMAKE_CXX_COMPILER_LAUNCHER
      env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1 ${KAVU_CCACHE})
endif()
find_program(KAVU_MOLD mold)
if(KAVU_MOLD AND KAVU_SANITIZE)
  add_link_options(-fuse-ld=mold)
endif()
