# kelvra_library(<name> SOURCES ... [DEPS ...] [PRIVATE_DEPS ...])
# Builds the static library kelvra_<name> from libs/<name>: public headers in
# include/, sources in src/.
function(kelvra_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(kelvra_${name} STATIC ${ARG_SOURCES})
  target_include_directories(kelvra_${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include
                                           PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
  target_link_libraries(kelvra_${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# kelvra_tests(<name> SOURCES ... [DEPS ...] [ENVIRONMENT ...] [WRAPPER ...])
# One test program per library; each GoogleTest case becomes a CTest test.
# WRAPPER runs the program through another command (xvfb-run for OpenGL).
function(kelvra_tests name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;ENVIRONMENT;WRAPPER" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    KELVRA_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
  # The wrapper must be set first: test discovery reads it when called.
  if(ARG_WRAPPER)
    set_property(TARGET ${name} PROPERTY CROSSCOMPILING_EMULATOR ${ARG_WRAPPER})
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "${ARG_ENVIRONMENT}"
    TEST_PREFIX "${name}.")
endfunction()
