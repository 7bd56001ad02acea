#!/bin/bash
# The demo and the tools are built on the public API: no file of theirs includes a private
# header of the library (lib/, platform/), but for the host layer (platform/host/), through which
# every program of the project reaches the host system. The platform sits below the library: no
# file of platform/ includes one of lib/ (the library gives it hooks instead).
#   public_api_check.sh SOURCE_DIR
root=${1:?usage: public_api_check.sh SOURCE_DIR}
status=0
if found=$(grep -rnE '^\s*#\s*include\s*[<"](lib|platform)/' "$root/demo" "$root/tools" |
    grep -vE '#\s*include\s*[<"]platform/host/'); then
    echo "private headers included:"
    echo "$found"
    status=1
fi
if found=$(grep -rnE '^\s*#\s*include\s*[<"]lib/' "$root/platform"); then
    echo "the platform includes the library's headers:"
    echo "$found"
    status=1
fi
[ $status -eq 0 ] && echo "public API check passed"
exit $status
