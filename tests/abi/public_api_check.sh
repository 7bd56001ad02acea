#!/bin/bash
# The demo and the tools are built on the public API: no file of theirs includes a private
# header of the library (lib/, platform/), but for the host layer (platform/host/), through which
# every program of the project reaches the host system.   public_api_check.sh SOURCE_DIR
root=${1:?usage: public_api_check.sh SOURCE_DIR}
if found=$(grep -rnE '^\s*#\s*include\s*[<"](lib|platform)/' "$root/demo" "$root/tools" |
    grep -vE '#\s*include\s*[<"]platform/host/'); then
    echo "private headers included:"
    echo "$found"
    exit 1
fi
echo "public API check passed"
