# The credits table (plain C++) and the About box (Qt Widgets). Included from
# src/app/CMakeLists.txt; paths are relative to this file so the include place does not matter.
find_package(Qt6 REQUIRED COMPONENTS Widgets)

add_library(velkor_credits STATIC ${CMAKE_CURRENT_LIST_DIR}/Torvik_Credits.cpp)
target_include_directories(velkor_credits PUBLIC ${CMAKE_CURRENT_LIST_DIR}/..)

add_library(velkor_about STATIC
  ${CMAKE_CURRENT_LIST_DIR}/FormAboutNew.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Banner.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Bevel.cpp
)
target_include_directories(velkor_about PUBLIC ${CMAKE_CURRENT_LIST_DIR}/..)
target_link_libraries(velkor_about PUBLIC velkor_credits velkor_engine Qt6::Widgets)
set_target_properties(velkor_about PROPERTIES AUTOMOC ON)
