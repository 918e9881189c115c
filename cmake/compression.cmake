# The compression libraries the program reads compressed networks through,
# each found where it is installed (Debian: libisal-dev zlib1g-dev
# libbz2-dev liblzma-dev libzstd-dev); a build without one says so, and
# the program then names the format it cannot read. gzip is inflated by
# ISA-L where it is found, else by zlib. PRIETENI_COMPRESSION=OFF builds
# without any.
option(PRIETENI_COMPRESSION "Read gzip, bzip2, xz and zstd files through their libraries" ON)

# prieteni_find_codec(NAME HEADER LIBRARY WHAT [TESTS_ONLY]): links NAME's
# library into prieteni_core and defines PRIETENI_HAVE_NAME, where both are
# found; with TESTS_ONLY, for the tests alone. WHAT is what the program
# reads through it.
function(prieteni_find_codec name header library what)
  if(NOT PRIETENI_COMPRESSION)
    return()
  endif()
  find_path(PRIETENI_${name}_INCLUDE ${header})
  find_library(PRIETENI_${name}_LIBRARY ${library})
  if(PRIETENI_${name}_INCLUDE AND PRIETENI_${name}_LIBRARY)
    if(NOT "${ARGN}" STREQUAL "TESTS_ONLY")
      target_include_directories(prieteni_core SYSTEM PRIVATE ${PRIETENI_${name}_INCLUDE})
      target_link_libraries(prieteni_core PRIVATE ${PRIETENI_${name}_LIBRARY})
      set_property(SOURCE decompressing/formats.cpp decompressing/gzip.cpp APPEND PROPERTY
        COMPILE_DEFINITIONS PRIETENI_HAVE_${name})
      message(STATUS "prieteni reads ${name}: ${PRIETENI_${name}_LIBRARY}")
    endif()
    # For the tests, which make compressed files through the same libraries.
    set_property(GLOBAL APPEND PROPERTY PRIETENI_CODECS ${name})
    set_property(GLOBAL APPEND PROPERTY PRIETENI_CODEC_INCLUDES ${PRIETENI_${name}_INCLUDE})
    set_property(GLOBAL APPEND PROPERTY PRIETENI_CODEC_LIBRARIES ${PRIETENI_${name}_LIBRARY})
  else()
    message(WARNING "${header} or lib${library} is missing: prieteni will not read ${what}")
  endif()
endfunction()

# The Windows program takes in every library it uses: no DLL of its own.
if(WIN32)
  set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
endif()
prieteni_find_codec(ISAL isa-l/igzip_lib.h isal "gzip files through ISA-L (zlib, if found, instead)")
if(PRIETENI_ISAL_INCLUDE AND PRIETENI_ISAL_LIBRARY)
  # The tests make gzip files through zlib.
  prieteni_find_codec(ZLIB zlib.h z "the tests' gzip files" TESTS_ONLY)
else()
  prieteni_find_codec(ZLIB zlib.h z "gzip files")
endif()
prieteni_find_codec(BZIP2 bzlib.h bz2 "bzip2 files")
prieteni_find_codec(LZMA lzma.h lzma "xz files")
prieteni_find_codec(ZSTD zstd.h zstd "zstd files")

# tar and zip through libarchive (Debian: libarchive-dev), loaded when an
# archive is met rather than linked: it loads a dozen libraries of its own,
# which every run would pay for at start-up. The program asks the system
# for it by its soname; the tests make archives through it, linked.
if(PRIETENI_COMPRESSION AND NOT WIN32)
  find_path(PRIETENI_ARCHIVE_INCLUDE archive.h)
  find_library(PRIETENI_ARCHIVE_LIBRARY archive)
  if(PRIETENI_ARCHIVE_INCLUDE AND PRIETENI_ARCHIVE_LIBRARY)
    # libarchive.so -> libarchive.so.13.6.2: loaded as libarchive.so.13
    # (on macOS, libarchive.13.dylib as it is).
    get_filename_component(archive_real "${PRIETENI_ARCHIVE_LIBRARY}" REALPATH)
    get_filename_component(archive_name "${archive_real}" NAME)
    string(REGEX REPLACE "^(.*\\.so\\.[0-9]+)\\..*$" "\\1" archive_soname "${archive_name}")
    target_include_directories(prieteni_core SYSTEM PRIVATE ${PRIETENI_ARCHIVE_INCLUDE})
    target_link_libraries(prieteni_core PRIVATE ${CMAKE_DL_LIBS})
    set_property(SOURCE decompressing/archive.cpp APPEND PROPERTY
      COMPILE_DEFINITIONS PRIETENI_HAVE_ARCHIVE PRIETENI_ARCHIVE_LIBRARY="${archive_soname}")
    message(STATUS "prieteni reads archives through ${archive_soname}, loaded when one is met")
    set_property(GLOBAL APPEND PROPERTY PRIETENI_CODECS ARCHIVE)
    set_property(GLOBAL APPEND PROPERTY PRIETENI_CODEC_INCLUDES ${PRIETENI_ARCHIVE_INCLUDE})
    set_property(GLOBAL APPEND PROPERTY PRIETENI_CODEC_LIBRARIES ${PRIETENI_ARCHIVE_LIBRARY})
  else()
    message(WARNING "archive.h or libarchive is missing: prieteni will not read tar and zip files")
  endif()
endif()
