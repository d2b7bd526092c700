# Installation.  Linux: the shared library (with its soname links), the
# header and a CMake package, so that a host can find_package(vraxdll) and
# link vraxdll::vraxdll.  Windows: one flat folder, ready to zip, with the
# DLL, its import library, the .def file, the header and the same package.
include(CMakePackageConfigHelpers)

write_basic_package_version_file(${PROJECT_BINARY_DIR}/vraxdll-config-version.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)

if(WIN32)
  get_target_property(vrax_dll_sources vraxdll SOURCES)
  list(FILTER vrax_dll_sources INCLUDE REGEX "\\.def$")
  install(TARGETS vraxdll RUNTIME DESTINATION .)
  install(FILES ${PROJECT_BINARY_DIR}/lib/libVRAXDLL.dll.a ${PROJECT_SOURCE_DIR}/include/vraxdll.h
          DESTINATION .)
  install(FILES ${vrax_dll_sources} DESTINATION . RENAME VRAXDLL.def)
  # CMake's own import library of the DLL lacks the stdcall names, so the
  # package names the one written from the .def file.
  install(FILES ${PROJECT_SOURCE_DIR}/cmake/vraxdll-config-windows.cmake
          DESTINATION . RENAME vraxdll-config.cmake)
  install(FILES ${PROJECT_BINARY_DIR}/vraxdll-config-version.cmake DESTINATION .)
else()
  include(GNUInstallDirs)
  set(vrax_package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/vraxdll)
  install(TARGETS vraxdll EXPORT vraxdll-targets
          LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
          INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/include/vraxdll.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
  install(EXPORT vraxdll-targets NAMESPACE vraxdll:: DESTINATION ${vrax_package_dir})
  install(FILES ${PROJECT_SOURCE_DIR}/cmake/vraxdll-config.cmake
                ${PROJECT_BINARY_DIR}/vraxdll-config-version.cmake
          DESTINATION ${vrax_package_dir})
endif()

if(VRAX_BUILD_TESTS)
  # Installs this build into a fresh prefix, then configures, builds and
  # runs the consumer in tests/install against the installed package.
  add_test(NAME install.consumer
    COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${PROJECT_BINARY_DIR}
            -DWORK_DIR=${PROJECT_BINARY_DIR}/install-test
            -DSOURCE_DIR=${PROJECT_SOURCE_DIR}/tests/install
            -DGENERATOR=${CMAKE_GENERATOR}
            -DTOOLCHAIN=${CMAKE_TOOLCHAIN_FILE}
            -DWINDOWS=${WIN32}
            "-DC_FLAGS=${CMAKE_C_FLAGS}" "-DLINKER_FLAGS=${CMAKE_EXE_LINKER_FLAGS}"
            -DEMULATOR=${VRAX_EMULATOR_ARG}
            -P ${PROJECT_SOURCE_DIR}/tests/install/check_install.cmake)
endif()
