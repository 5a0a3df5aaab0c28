#!/usr/bin/env bash
# The fuzz runner of the ordinary build tells a finding from a clean run: a crash, a hang and memory past
# the limit each fail the run and keep the input that caused it, which repeats it; clean seeds pass.
set -u
ulimit -c 0 # a crash is expected here: no core files
conductor=$1
carpeta=$(mktemp -d)
trap 'rm -rf "$carpeta"' EXIT
falla=0
mal() { echo "FALLA: $*"; falla=1; }

caso() { # name, seed text, expected exit code (0 or non-zero), extra options...
    local nombre=$1 semilla=$2 esperado=$3
    shift 3
    mkdir -p "$carpeta/$nombre/semillas" "$carpeta/$nombre/hallazgos"
    printf '%s' "$semilla" >"$carpeta/$nombre/semillas/a"
    "$conductor" --objetivo=autoprueba -max_total_time=1 -seed=7 -print_final_stats=1 \
        -artifact_prefix="$carpeta/$nombre/hallazgos/" "$@" "$carpeta/$nombre/semillas" \
        >"$carpeta/$nombre.log" 2>&1
    local rc=$?
    local guardados=("$carpeta/$nombre/hallazgos"/*)
    if [ "$esperado" = 0 ]; then
        [ "$rc" = 0 ] || mal "$nombre: salió con $rc"
        grep -q '^stat::number_of_executed_units: [1-9]' "$carpeta/$nombre.log" || mal "$nombre: sin entradas contadas"
        [ -e "${guardados[0]}" ] && mal "$nombre: guardó un hallazgo sin haberlo"
    else
        [ "$rc" != 0 ] || mal "$nombre: un hallazgo salió con 0"
        if [ -f "${guardados[0]}" ]; then
            [ "$(cat "${guardados[0]}")" = "$semilla" ] || mal "$nombre: la entrada guardada no es la que falló"
            # The kept input repeats the finding (a hang's would only take another second to say so).
            if [ "$nombre" != cuelgue ] &&
                "$conductor" --objetivo=autoprueba -rss_limit_mb=64 "${guardados[0]}" >/dev/null 2>&1; then
                mal "$nombre: la entrada guardada no repite el hallazgo"
            fi
        else
            mal "$nombre: no guardó la entrada"
        fi
    fi
    return 0
}

caso limpia "hola" 0
caso choque "FALLA aqui" 1
caso cuelgue "CUELGA" 1 -timeout=1
caso memoria "MEMORIA" 1 -rss_limit_mb=64
exit $falla
