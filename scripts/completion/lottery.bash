# bash completion for lottery
_lottery() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
  local screens="Launch MainMenu PowerBall MegaMillionsResults Lotto JackpotTriplePlay Cash4Life Fantasy5 Pick2 Pick3 Pick4 Pick5"
  case $prev in
    --screen) COMPREPLY=($(compgen -W "$screens" -- "$cur")); return ;;
    --source) COMPREPLY=($(compgen -W "auto pages live" -- "$cur")); return ;;
    --ca-file|--prefs|--log) COMPREPLY=($(compgen -f -- "$cur")); return ;;
    --florida-base|--illinois-base|--florida-api-base|--ny-data-base|--timeout|--http-timeout|--cache-seconds|--serve)
      return ;;
  esac
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "--help --version --screen --headless --json --sample --florida-base
      --illinois-base --ca-file --prefs --log --verbose --quiet --timeout --http-timeout --check
      --serve --cache-seconds --source --florida-api-base --ny-data-base" -- "$cur"))
  else
    COMPREPLY=($(compgen -W "$screens" -- "$cur"))
  fi
}
complete -F _lottery lottery
