# The installed package: the public headers (without the test-only
# proctor/testing), the harness's static libraries, and the CMake files with
# which another project writes
#   find_package(proctor 0.1 CONFIG REQUIRED)
#   target_link_libraries(my_tests PRIVATE proctor::proctor proctor::main)
# The libraries behind proctor::proctor are exported as proctor::detail_*: they
# are linked through it, never named by users.
include(CMakePackageConfigHelpers)

set(proctor_package_directory ${CMAKE_INSTALL_LIBDIR}/cmake/proctor)
set(proctor_detail_libraries proctor_core proctor_platform proctor_options proctor_term proctor_report proctor_check
    proctor_run
    proctor_internal)
foreach(library IN LISTS proctor_detail_libraries)
    string(REPLACE "proctor_" "detail_" export_name ${library})
    set_target_properties(${library} PROPERTIES EXPORT_NAME ${export_name})
endforeach()
set_target_properties(proctor_main PROPERTIES EXPORT_NAME main)

install(TARGETS proctor proctor_main ${proctor_detail_libraries}
    EXPORT proctorTargets
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/harness/include/proctor
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
    PATTERN testing EXCLUDE
)
install(EXPORT proctorTargets NAMESPACE proctor:: DESTINATION ${proctor_package_directory})

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/proctorConfig.cmake.in
    ${PROJECT_BINARY_DIR}/proctorConfig.cmake
    INSTALL_DESTINATION ${proctor_package_directory}
    NO_SET_AND_CHECK_MACRO
)
# 0.x: a minor version may change the interface, so only the same 0.y matches.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/proctorConfigVersion.cmake
    COMPATIBILITY SameMinorVersion
)
install(FILES ${PROJECT_BINARY_DIR}/proctorConfig.cmake ${PROJECT_BINARY_DIR}/proctorConfigVersion.cmake
    ${CMAKE_CURRENT_LIST_DIR}/proctor_discover_tests.cmake
    DESTINATION ${proctor_package_directory}
)
