# Warnings and sanitizers shared by every target of the project.
add_library(corvane_compile_options INTERFACE)
target_compile_options(corvane_compile_options INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wcast-align
  -Woverloaded-virtual -Wdouble-promotion -Wformat=2 -Wimplicit-fallthrough)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  # GCC 12 reports false overlaps in std::string concatenation at -O3 (its bug 105329).
  target_compile_options(corvane_compile_options INTERFACE -Wno-restrict)
endif()
if(CORVANE_WARNINGS_AS_ERRORS)
  target_compile_options(corvane_compile_options INTERFACE -Werror)
endif()
if(CORVANE_SANITIZE)
  target_compile_options(corvane_compile_options INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(corvane_compile_options INTERFACE -fsanitize=address,undefined)
  # Tests whose subject is a deadline scale it by the sanitizers' slowdown (tests/support/SanitizerScaled.h).
  target_compile_definitions(corvane_compile_options INTERFACE CORVANE_SANITIZE=1)
endif()

# Adds a library of the project: its sources, the shared options, and the source root as the
# include root so that headers are included by their folder ("commons/logging/AppLogger.h").
# With SHARED (and CORVANE_SHARED_LIBS on) it is a shared object that must resolve every symbol it
# uses itself, so that a still library can never come to need the movie libraries unnoticed.
function(corvane_library name)
  cmake_parse_arguments(ARG "SHARED" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  set(type STATIC)
  if(ARG_SHARED AND CORVANE_SHARED_LIBS)
    set(type SHARED)
  endif()
  if(ARG_SOURCES)
    add_library(${name} ${type} ${ARG_SOURCES})
    if(type STREQUAL SHARED)
      # Calls within the library bind to its own functions when it is linked, not by a search
      # through every loaded library at start; nothing of ours is meant to be interposed.
      target_link_options(${name} PRIVATE LINKER:-Bsymbolic-functions)
      if(NOT CORVANE_SANITIZE)
        target_link_options(${name} PRIVATE LINKER:--no-undefined)
      endif()
    endif()
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE corvane_compile_options ${ARG_PRIVATE_LIBS})
    set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  else()
    # No code yet: an interface target keeps the dependency graph in place.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_PUBLIC_LIBS})
  endif()
endfunction()

if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 19)
  # libstdc++ 12 hides <expected> behind the C++20 concepts feature level, which clang implements
  # from version 16 on but announces only later.
  add_compile_options(-U__cpp_concepts -D__cpp_concepts=202002L -Wno-builtin-macro-redefined)
endif()
if(CORVANE_FUZZ)
  # Coverage feedback for every library that the fuzz targets reach.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
