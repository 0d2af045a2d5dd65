# The engine's platform-independent suites compiled to WebAssembly and run under node
# (scripts/test-web: `cmake --build --preset web --target kp_node_tests`, then ctest in build/web).
# Each suite is one ctest entry that runs the whole program under node (the toolchain's
# CMAKE_CROSSCOMPILING_EMULATOR); GoogleTest prints its own count.
#
# Left out, and why: ui (its demo scene draws the generated demo media, which the page packs but
# the node run does not, and its frame statistics read the process's memory from /proc, which
# under node is node's own), the suites that open a window or play sound (render's window checks, audio,
# media, mediaui, the app's window and Home flows), the ones that start a loopback nginx or a
# scripted HTTP server (catalog, content, launch; node's WebAssembly has no sockets) and the ones
# that start programs (app, scripts, tools, devtools' checks of the binary).
set(KP_NODE_TEST_DIRS harness render core tween scroll l10n events input physics2d animation game)
set(KP_NODE_SUITES core_tests tween_tests tween_engine_tests scroll_tests l10n_tests events_tests input_tests
  physics2d_tests animation_tests game_tests)

# main() on a worker thread, so that the node thread stays free to start further threads and to
# serve the file system; NODERAWFS: the host's files (the temporary folders, the source tree).
function(kp_node_suite name)
  target_link_options(${name} PRIVATE
    -sENVIRONMENT=node,worker -sNODERAWFS=1 -sPROXY_TO_PTHREAD=1 -sEXIT_RUNTIME=1
    -sPTHREAD_POOL_SIZE=32 -sINITIAL_MEMORY=64MB -sALLOW_MEMORY_GROWTH=1 -sMAXIMUM_MEMORY=2GB)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES TIMEOUT 600)
endfunction()
