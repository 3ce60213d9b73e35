#!/bin/sh
# Installed programs live in a folder the user cannot write: the configuration goes to the
# user's own folder unless another one is named.
for a in "$@"; do
  case "$a" in --config|--config=*) exec /opt/quelvora/quelvora "$@" ;; esac
done
pasta="${XDG_CONFIG_HOME:-$HOME/.config}/Quelvora"
mkdir -p "$pasta"
exec /opt/quelvora/quelvora --config "$pasta/Config.ini" "$@"
