# The web build: Debian's emscripten run offline through the wrappers beside this file (a private
# config with a writable cache, scripts/web/env.sh), and the libraries that scripts/web/build-deps
# built into the user's cache folder. KP_WEB_PREFIX may be given; otherwise it is the prefix that
# build-deps names for the installed versions.
set(KP_WEB_TOOLS ${CMAKE_CURRENT_LIST_DIR})
get_filename_component(KP_WEB_ROOT "${CMAKE_CURRENT_LIST_DIR}/../.." ABSOLUTE)
set(CMAKE_C_COMPILER "${KP_WEB_TOOLS}/emcc" CACHE FILEPATH "emcc")
set(CMAKE_CXX_COMPILER "${KP_WEB_TOOLS}/em++" CACHE FILEPATH "em++")
set(CMAKE_AR "${KP_WEB_TOOLS}/emar" CACHE FILEPATH "emar")
set(CMAKE_RANLIB "${KP_WEB_TOOLS}/emranlib" CACHE FILEPATH "emranlib")

# The same environment for what configure runs itself (em-config, pkg-config).
execute_process(COMMAND bash -c "source '${KP_WEB_ROOT}/scripts/web/env.sh' && printf '%s;%s;%s' \"$EM_CONFIG\" \"$EM_CACHE\" \"$NODE_PATH\""
  OUTPUT_VARIABLE kp_web_env RESULT_VARIABLE kp_web_env_result)
if(NOT kp_web_env_result EQUAL 0)
  message(FATAL_ERROR "the web build needs emscripten: run scripts/setup web")
endif()
list(GET kp_web_env 0 kp_em_config)
list(GET kp_web_env 1 kp_em_cache)
list(GET kp_web_env 2 kp_node_path)
set(ENV{EM_CONFIG} "${kp_em_config}")
set(ENV{EM_CACHE} "${kp_em_cache}")
set(ENV{NODE_PATH} "${kp_node_path}")

# Configure checks that run a program (emscripten's CheckTypeSize) run it under node; node's own
# fetch would make emscripten's loader fail (exit 7, read as every type's size).
set(CMAKE_CROSSCOMPILING_EMULATOR "/usr/bin/node;--no-experimental-fetch" CACHE STRING "runs the built programs")

include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

if(NOT KP_WEB_PREFIX)
  execute_process(COMMAND "${KP_WEB_ROOT}/scripts/web/build-deps" --prefix
    OUTPUT_VARIABLE KP_WEB_PREFIX OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE kp_prefix_result)
  if(NOT kp_prefix_result EQUAL 0 OR NOT EXISTS "${KP_WEB_PREFIX}/.complete")
    message(FATAL_ERROR "the web build's libraries are not built: run scripts/setup web")
  endif()
endif()
set(KP_WEB_PREFIX "${KP_WEB_PREFIX}" CACHE PATH "the web build's libraries")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KP_WEB_PREFIX)
list(APPEND CMAKE_FIND_ROOT_PATH "${KP_WEB_PREFIX}")
set(ENV{PKG_CONFIG_LIBDIR} "${KP_WEB_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
