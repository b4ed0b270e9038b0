# The Windows build: the program's modules over the Win32, WGL and DirectSound backend, the
# tools, the platform-independent tests (run under Wine) and the zip. Included from the top
# CMakeLists.txt when the target system is Windows (see cmake/mingw-w64.cmake).

# GL and GLU are declared without dllimport and without pulling in <windows.h>: the program's
# modules stay free of the Windows headers, and the tests' recording GL stand-in can define
# the same entry points. Calls still reach opengl32.dll through the import library's thunks.
add_compile_definitions(WINGDIAPI= APIENTRY= CALLBACK= _USE_MATH_DEFINES)
# Files open in binary mode unless a mode says otherwise, as on POSIX: no newline
# translation in the data files the tools write and the readers read.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=binmode.o
                OUTPUT_VARIABLE DESERT_BINMODE_OBJECT OUTPUT_STRIP_TRAILING_WHITESPACE)
add_link_options(${DESERT_BINMODE_OBJECT})
# POSIX names the tools and tests use that the Windows C runtime spells differently.
set(DESERT_POSIX_COMPAT ${PROJECT_SOURCE_DIR}/platform/posix_compat_win32.h)

file(GLOB DESERT_CORE_SOURCES CONFIGURE_DEPENDS
     shell/*.cpp scene/*.cpp assets/*.cpp draw/*.cpp sound/*.cpp shapes/*.cpp)
list(FILTER DESERT_CORE_SOURCES EXCLUDE REGEX "shell/main\\.cpp$")
add_library(desert_core STATIC ${DESERT_CORE_SOURCES})
target_include_directories(desert_core PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_compile_options(desert_core PRIVATE -include ${DESERT_POSIX_COMPAT})

# The backend. Its sources include <windows.h>, so the GL declarations above are undone.
add_library(desert_platform_files STATIC platform/files_win32.cpp)
target_include_directories(desert_platform_files PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})

add_library(desert_platform_win32 STATIC platform/window_win32.cpp)
target_compile_options(desert_platform_win32 PRIVATE -UWINGDIAPI -UAPIENTRY -UCALLBACK)
target_include_directories(desert_platform_win32 PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(desert_platform_win32 PUBLIC opengl32 gdi32 user32 kernel32)

add_library(desert_platform_dsound STATIC platform/sound_dsound.cpp)
target_compile_options(desert_platform_dsound PRIVATE -UWINGDIAPI -UAPIENTRY -UCALLBACK)
target_include_directories(desert_platform_dsound PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(desert_platform_dsound PUBLIC dsound dxguid)

# Everything a program written against platform/platform.h and GL links on Windows:
#   target_link_libraries(some_program PRIVATE desert_real_platform)
add_library(desert_real_platform INTERFACE)
target_link_libraries(desert_real_platform INTERFACE desert_platform_win32 desert_platform_dsound
                      desert_platform_files glu32 opengl32)

# desert_add_windows_program(NAME [GUI] SOURCES...): an executable over the real platform.
# GUI ones get no console window of their own (see PlatformMessageBox for standard error).
function(desert_add_windows_program name)
  cmake_parse_arguments(P "GUI" "" "SOURCES" ${ARGN})
  add_executable(${name} ${P_SOURCES})
  target_link_libraries(${name} PRIVATE desert_core desert_real_platform)
  if(P_GUI)
    set_target_properties(${name} PROPERTIES WIN32_EXECUTABLE TRUE)
  endif()
endfunction()

add_subdirectory(command_line)

desert_add_windows_program(desert GUI SOURCES shell/main.cpp)
target_link_libraries(desert PRIVATE desert_command_line)

add_subdirectory(tools)
foreach(tool desert-sample-data desert-inspect desert-shapes)
  target_compile_options(${tool} PRIVATE -include ${DESERT_POSIX_COMPAT})
endforeach()
target_compile_options(desert_sample_data PRIVATE -include ${DESERT_POSIX_COMPAT})
target_compile_options(desert_inspect PRIVATE -include ${DESERT_POSIX_COMPAT})

if(DESERT_TESTS)
  enable_testing()
  add_subdirectory(tests/windows)
endif()

# cpack -G ZIP: desert-<version>-windows.zip with the four programs, stripped, and the README.
install(TARGETS desert desert-sample-data desert-inspect desert-shapes RUNTIME DESTINATION .)
install(FILES README.md DESTINATION .)
set(CPACK_PACKAGE_NAME desert)
set(CPACK_SYSTEM_NAME windows)
set(CPACK_GENERATOR ZIP)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
include(CPack)

# The start-up and frame timing harness, for bench/windows_vs_linux.sh.
desert_add_windows_program(desert-frame-timing SOURCES bench/frame_timing.cpp)
