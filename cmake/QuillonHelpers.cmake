# Shared build settings for every target of ours (not for JUCE's module code).

pkg_check_modules(QUILLON_CODECS REQUIRED IMPORTED_TARGET
  libpng libjpeg flac vorbis vorbisenc vorbisfile ogg zlib)

# Debian's JUCE leaves its bundled image and codec sources out: use the system's.
set(QUILLON_JUCE_SYSTEM_CODEC_DEFINITIONS
  JUCE_INCLUDE_PNGLIB_CODE=0
  JUCE_INCLUDE_JPEGLIB_CODE=0
  JUCE_INCLUDE_FLAC_CODE=0
  JUCE_INCLUDE_OGGVORBIS_CODE=0
  JUCE_INCLUDE_ZLIB_CODE=0
  JUCE_USE_OGGVORBIS=1
  JUCE_USE_MP3AUDIOFORMAT=1
  JUCE_USE_FLAC=0
  JUCE_USE_CURL=0
  JUCE_WEB_BROWSER=0
  JUCE_DISPLAY_SPLASH_SCREEN=0
  JUCE_REPORT_APP_USAGE=0
  JUCE_SILENCE_XCODE_15_LINKER_WARNING=1)

function(quillon_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-unused-parameter)
endfunction()

# Sanitizer builds instrument our own code only: the JUCE modules we compile stay
# uninstrumented, as Qt and the system libraries are, so that they build faster and the
# AddressSanitizer and ThreadSanitizer builds share their objects through ccache. Directories
# call quillon_sanitize_directory() after creating their JUCE targets; the plug-in marks its
# own sources with quillon_sanitize_sources().
set(QUILLON_SANITIZER_OPTIONS "")
if(QUILLON_SANITIZE)
  # Our asserts stay on in these builds (every build is RelWithDebInfo, which defines NDEBUG, and
  # Qt's release configuration turns Q_ASSERT off): a broken promise stops the test that broke it.
  # _NDEBUG keeps JUCE in its release configuration (JUCE_DEBUG would change its classes' layout
  # against the JUCE library, which is compiled without these options).
  set(QUILLON_SANITIZER_OPTIONS
    -fsanitize=${QUILLON_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=undefined
    -UNDEBUG -D_NDEBUG -DQT_FORCE_ASSERTS)
  add_link_options(-fsanitize=${QUILLON_SANITIZE})
  # These builds only run tests: -O1 and line tables (enough for the reports' stacks) compile
  # much faster than -O2 with full debug information.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_compile_options(-O1 -gline-tables-only)
  else()
    add_compile_options(-O1 -g1)
  endif()
endif()

# Every target created after this in the calling directory (and its subdirectories) is
# instrumented.
macro(quillon_sanitize_directory)
  if(QUILLON_SANITIZER_OPTIONS)
    add_compile_options(${QUILLON_SANITIZER_OPTIONS})
  endif()
endmacro()

# ThreadSanitizer must see every synchronisation, and JUCE's spin lock, threads and message
# queue synchronise through atomics of their own: in its build juce_core and juce_events are
# instrumented too. Called by the directories that compile JUCE modules.
function(quillon_sanitize_juce_threading)
  if(QUILLON_SANITIZE MATCHES "thread")
    set_property(SOURCE
        ${JUCE_MODULES_DIR}/juce_core/juce_core.cpp ${JUCE_MODULES_DIR}/juce_events/juce_events.cpp
      APPEND PROPERTY COMPILE_OPTIONS ${QUILLON_SANITIZER_OPTIONS})
  endif()
endfunction()

# Instruments the given sources of a target that also compiles JUCE modules.
function(quillon_sanitize_sources)
  if(QUILLON_SANITIZER_OPTIONS)
    set_property(SOURCE ${ARGN} APPEND PROPERTY COMPILE_OPTIONS ${QUILLON_SANITIZER_OPTIONS})
  endif()
endfunction()

# Compiles the given JUCE modules once into a static library that everything of one
# deliverable links, carrying JUCE's include paths and definitions to its users.
function(quillon_juce_static_library name)
  cmake_parse_arguments(ARG "" "" "MODULES;DEFINITIONS" ${ARGN})
  add_library(${name} STATIC)
  target_link_libraries(${name}
    PRIVATE ${ARG_MODULES}
    PUBLIC juce::juce_recommended_config_flags PkgConfig::QUILLON_CODECS)
  target_compile_definitions(${name} PUBLIC
    JUCE_STANDALONE_APPLICATION=1
    JUCE_MODAL_LOOPS_PERMITTED=1
    ${QUILLON_JUCE_SYSTEM_CODEC_DEFINITIONS} ${ARG_DEFINITIONS})
  target_include_directories(${name} INTERFACE $<TARGET_PROPERTY:${name},INCLUDE_DIRECTORIES>)
  target_compile_definitions(${name} INTERFACE $<TARGET_PROPERTY:${name},COMPILE_DEFINITIONS>)
  # JUCE's listener lists trip a known false positive of GCC 12.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${name} PRIVATE -Wno-dangling-pointer)
  endif()
  set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
endfunction()
