# Read by cpack as it starts the package: the maintainer is chosen when the
# package is made, not when the build was configured, so one build can be
# packaged by whoever ships it. The first that is set of:
#   MAINTAINER in the environment ("Name <address>"; `make deb MAINTAINER=...`),
#   DEBFULLNAME and DEBEMAIL, as Debian's own packaging tools take them,
#   git's user.name and user.email in the source tree: whoever builds it,
#   the project itself.
# The address must have a host with a dot: Debian refuses a local one.

set(maintainer "")
set(origin "")
if(NOT "$ENV{MAINTAINER}" STREQUAL "")
  set(maintainer "$ENV{MAINTAINER}")
  set(origin "MAINTAINER")
elseif(NOT "$ENV{DEBFULLNAME}" STREQUAL "" AND NOT "$ENV{DEBEMAIL}" STREQUAL "")
  set(maintainer "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
  set(origin "DEBFULLNAME and DEBEMAIL")
else()
  execute_process(COMMAND git -C "${CPACK_MAPMERGE_SOURCE_DIR}" config user.name
                  OUTPUT_VARIABLE git_name OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE git_name_status ERROR_QUIET)
  execute_process(COMMAND git -C "${CPACK_MAPMERGE_SOURCE_DIR}" config user.email
                  OUTPUT_VARIABLE git_email OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE git_email_status ERROR_QUIET)
  if(git_name_status EQUAL 0 AND git_email_status EQUAL 0 AND git_name AND git_email)
    set(maintainer "${git_name} <${git_email}>")
    set(origin "git's user.name and user.email")
  else()
    set(maintainer "the mapmerge developers <mapmerge-developers@example.org>")
    set(origin "no MAINTAINER, DEBEMAIL or git user")
  endif()
endif()

if(NOT maintainer MATCHES "^[^<>]*[^<> ] <[^<>@ ]+@[^<>@ ]+\\.[^<>@ ]+>$")
  message(FATAL_ERROR "The maintainer '${maintainer}' (from ${origin}) is not 'Name <address>' "
                      "with an address whose host has a dot: set MAINTAINER, e.g. "
                      "make deb MAINTAINER='Ann Lee <ann@lab.example.org>'")
endif()
message(STATUS "Maintainer: ${maintainer} (from ${origin})")
set(CPACK_PACKAGE_CONTACT "${maintainer}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${maintainer}")
