# Cross build for 64-bit Windows with Debian's mingw-w64 compilers (the POSIX-threads
# variant, for std::thread and std::mutex). Test executables run under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(DESERT_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${DESERT_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${DESERT_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${DESERT_MINGW_PREFIX}-windres)
set(CMAKE_STRIP ${DESERT_MINGW_PREFIX}-strip)
set(CMAKE_OBJDUMP ${DESERT_MINGW_PREFIX}-objdump)

set(CMAKE_FIND_ROOT_PATH /usr/${DESERT_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C and C++ runtimes go into each executable: nothing but system DLLs beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# ctest and add_test run Windows executables through Wine, with a prefix in the build folder.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tests/windows/wine_run.sh)
