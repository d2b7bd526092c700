# Installation.  Linux: the shared library (with its soname links), the
# header, a CMake package, so that a host can find_package(vraxdll) and
# link vraxdll::vraxdll, a pkg-config file (vraxdll.pc) and the documents in
# share/doc/vraxdll.  Windows: one flat folder, ready to zip, with the DLL,
# its import library, the .def file, the header, the VBA declarations
# module, the same CMake package and the documents.
include(CMakePackageConfigHelpers)

# The documents of a package: its README, the reference and the changelog.
set(vrax_documents ${PROJECT_SOURCE_DIR}/docs/reference.md ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
set(vrax_package_readme ${PROJECT_SOURCE_DIR}/docs/package-README.md)

write_basic_package_version_file(${PROJECT_BINARY_DIR}/vraxdll-config-version.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)

if(WIN32)
  get_target_property(vrax_dll_sources vraxdll SOURCES)
  list(FILTER vrax_dll_sources INCLUDE REGEX "\\.def$")
  install(TARGETS vraxdll RUNTIME DESTINATION .)
  install(FILES ${PROJECT_BINARY_DIR}/lib/libVRAXDLL.dll.a ${PROJECT_SOURCE_DIR}/include/vraxdll.h
                ${PROJECT_SOURCE_DIR}/include/vrax.h
          DESTINATION .)
  install(FILES ${vrax_dll_sources} DESTINATION . RENAME VRAXDLL.def)
  # CMake's own import library of the DLL lacks the stdcall names, so the
  # package names the one written from the .def file.
  install(FILES ${PROJECT_SOURCE_DIR}/cmake/vraxdll-config-windows.cmake
          DESTINATION . RENAME vraxdll-config.cmake)
  install(FILES ${PROJECT_BINARY_DIR}/vraxdll-config-version.cmake ${PROJECT_SOURCE_DIR}/include/VRAXDLL.bas
                ${vrax_documents} DESTINATION .)
  install(FILES ${vrax_package_readme} DESTINATION . RENAME README.md)
else()
  include(GNUInstallDirs)
  set(vrax_package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/vraxdll)
  install(TARGETS vraxdll EXPORT vraxdll-targets
          LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
          INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/include/vraxdll.h ${PROJECT_SOURCE_DIR}/include/vrax.h
          DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
  install(EXPORT vraxdll-targets NAMESPACE vraxdll:: DESTINATION ${vrax_package_dir})
  install(FILES ${PROJECT_SOURCE_DIR}/cmake/vraxdll-config.cmake
                ${PROJECT_BINARY_DIR}/vraxdll-config-version.cmake
          DESTINATION ${vrax_package_dir})
  # vraxdll.pc finds the installation from its own folder (${pcfiledir}),
  # so that an unpacked archive works wherever it is put.
  if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}" OR IS_ABSOLUTE "${CMAKE_INSTALL_INCLUDEDIR}")
    set(VRAX_PC_PREFIX ${CMAKE_INSTALL_PREFIX})
    set(VRAX_PC_LIBDIR ${CMAKE_INSTALL_FULL_LIBDIR})
    set(VRAX_PC_INCLUDEDIR ${CMAKE_INSTALL_FULL_INCLUDEDIR})
  else()
    file(RELATIVE_PATH vrax_pc_up /p/${CMAKE_INSTALL_LIBDIR}/pkgconfig /p)
    string(REGEX REPLACE "/$" "" vrax_pc_up "${vrax_pc_up}")
    set(VRAX_PC_PREFIX "\${pcfiledir}/${vrax_pc_up}")
    set(VRAX_PC_LIBDIR "\${prefix}/${CMAKE_INSTALL_LIBDIR}")
    set(VRAX_PC_INCLUDEDIR "\${prefix}/${CMAKE_INSTALL_INCLUDEDIR}")
  endif()
  configure_file(${PROJECT_SOURCE_DIR}/cmake/vraxdll.pc.in ${PROJECT_BINARY_DIR}/vraxdll.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/vraxdll.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
  install(FILES ${vrax_documents} DESTINATION ${CMAKE_INSTALL_DOCDIR})
  install(FILES ${vrax_package_readme} DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME README.md)
endif()

if(VRAX_BUILD_TESTS)
  # Installs this build into a fresh prefix, then configures, builds and
  # runs the consumer in tests/install against the installed package
  # (consumer.expected is its output: docs/testing.md).
  add_test(NAME install.consumer
    COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${PROJECT_BINARY_DIR}
            -DWORK_DIR=${PROJECT_BINARY_DIR}/install-test
            -DSOURCE_DIR=${PROJECT_SOURCE_DIR}/tests/install
            -DGENERATOR=${CMAKE_GENERATOR}
            -DTOOLCHAIN=${CMAKE_TOOLCHAIN_FILE}
            -DWINDOWS=${WIN32}
            -DC_COMPILER=${CMAKE_C_COMPILER}
            -DVERSION=${PROJECT_VERSION}
            "-DC_FLAGS=${CMAKE_C_FLAGS}" "-DLINKER_FLAGS=${CMAKE_EXE_LINKER_FLAGS}"
            -DEMULATOR=${VRAX_EMULATOR_ARG}
            -P ${PROJECT_SOURCE_DIR}/tests/install/check_install.cmake)
endif()
