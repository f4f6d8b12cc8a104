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

# lld links the large test binaries and the plug-in several times faster than the default linker.
add_link_options(-fuse-ld=lld)
# ccache reuses an object compiled against a precompiled header only when clang leaves the
# header's build time out of it.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  add_compile_options("SHELL:-Xclang -fno-pch-timestamp")
endif()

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

# Line tables and function names only, where nobody steps through the code (JUCE's modules, the
# tests and benchmarks): stacks and profiles stay readable, and these large sources compile a
# third faster than with full debug information. The sanitizer builds have line tables already.
set(QUILLON_LIGHT_DEBUG_INFO "")
if(NOT QUILLON_SANITIZE AND CMAKE_BUILD_TYPE STREQUAL "RelWithDebInfo")
  set(QUILLON_LIGHT_DEBUG_INFO -g1)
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
  target_compile_options(${name} PRIVATE ${QUILLON_LIGHT_DEBUG_INFO})
endfunction()

# Precompiled headers. Parsing the JUCE, Qt and GoogleTest headers takes most of a source's
# compile time here, so each deliverable's common headers are parsed once per set of targets
# that compile alike instead of once per source. Sources still include what they use.
set(QUILLON_PROGRAM_PRECOMPILED_HEADERS
  <algorithm> <array> <atomic> <cmath> <cstring> <functional> <memory> <mutex> <vector>
  <QByteArray> <QColor> <QEvent> <QFile> <QFileInfo> <QFontMetrics> <QList> <QMouseEvent>
  <QMutexLocker> <QObject> <QPainter> <QPixmap> <QPointer> <QRect> <QRegularExpression>
  <QSettings> <QString> <QStringList> <QWidget>
  <juce_audio_basics/juce_audio_basics.h>)
set(QUILLON_PLUGIN_PRECOMPILED_HEADERS
  <algorithm> <array> <atomic> <cmath> <memory> <vector>
  <juce_audio_processors/juce_audio_processors.h> <juce_dsp/juce_dsp.h>
  <juce_gui_basics/juce_gui_basics.h>)
set(QUILLON_TEST_PRECOMPILED_HEADERS <gtest/gtest.h>)

# quillon_precompile(<target> PROGRAM|PLUGIN [TEST] [SHARED_AS <group>])
#   gives <target> its deliverable's precompiled headers (and GoogleTest's with TEST). With
#   SHARED_AS the first target of <group> compiles them and the group's other targets reuse them:
#   a group's targets must compile alike (same options, definitions, position independence and
#   sanitizer settings), since clang refuses a precompiled header built otherwise and gcc quietly
#   parses the headers again.
function(quillon_precompile target)
  cmake_parse_arguments(ARG "PROGRAM;PLUGIN;TEST" "SHARED_AS" "" ${ARGN})
  if(ARG_SHARED_AS)
    get_property(donor GLOBAL PROPERTY QUILLON_PRECOMPILED_${ARG_SHARED_AS})
    if(donor)
      target_precompile_headers(${target} REUSE_FROM ${donor})
      return()
    endif()
    set_property(GLOBAL PROPERTY QUILLON_PRECOMPILED_${ARG_SHARED_AS} ${target})
  endif()
  set(headers "")
  if(ARG_PROGRAM)
    list(APPEND headers ${QUILLON_PROGRAM_PRECOMPILED_HEADERS})
  endif()
  if(ARG_PLUGIN)
    list(APPEND headers ${QUILLON_PLUGIN_PRECOMPILED_HEADERS})
  endif()
  if(ARG_TEST)
    list(APPEND headers ${QUILLON_TEST_PRECOMPILED_HEADERS})
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

# Sources that must set JUCE's options before its first header (those reading a window's pixels
# back through JUCE's X11 layer, tools/x11/WindowPixels.h) compile without precompiled headers.
function(quillon_precompile_skip_where_needed)
  foreach(source ${ARGN})
    file(STRINGS ${source} needs_x11_layer REGEX "^#include \".*x11/WindowPixels\\.h\"")
    if(needs_x11_layer)
      set_source_files_properties(${source} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
  endforeach()
endfunction()
