# Tests of the credits table and the About box. Included from tests/CMakeLists.txt after
# velkor_test() is defined.
velkor_test(test_credits ${CMAKE_CURRENT_LIST_DIR}/test_credits.cpp)
target_link_libraries(test_credits PRIVATE velkor_credits)

# The About box needs a display: under xvfb-run when it is there, else Qt's offscreen platform.
find_package(Qt6 REQUIRED COMPONENTS Widgets Test)
add_executable(test_about ${CMAKE_CURRENT_LIST_DIR}/test_about.cpp)
target_link_libraries(test_about PRIVATE velkor_about Qt6::Test)
set_target_properties(test_about PROPERTIES AUTOMOC ON)
add_dependencies(test_about velkor-doc-html)  # the link opens the rendered README
find_program(VELKOR_XVFB_RUN xvfb-run)
if(VELKOR_XVFB_RUN)
  add_test(NAME test_about COMMAND ${VELKOR_XVFB_RUN} -a $<TARGET_FILE:test_about>)
else()
  add_test(NAME test_about COMMAND test_about)
  set_tests_properties(test_about PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen)
endif()
