# Shared by scripts/calibrate and scripts/level-check (sourced, not run):
# bundles of level files, jobs through GNU parallel on this machine or on
# the machines of a --sshloginfile, and the progress line while they run.
#
# The caller sets: work (absolute folder of the job tables), build (a build
# with levelsim, levelgen and levelcal), slots (plays at once here), hosts
# (an --sshloginfile, or empty for this machine only).

cal_levelcal() { "$build/tools/levelgen/levelcal" "$@"; }

# A bundle: levelsim, the rope picture its flights need and level files
# written from TABLE (LIST: the levels), with OPTIONS for levelsim; also
# packed when other machines take jobs.
cal_bundle() { # NAME TABLE LIST [OPTIONS]
    local dir="$work/$1"
    rm -rf "$dir" "$dir.tar"
    mkdir -p "$dir/bin" "$dir/assets/img" "$dir/levels"
    cp "$build/levelsim" "$dir/bin/"
    cp "$build/assets/img/sehngzi.png" "$dir/assets/img/"
    [ -n "${4:-}" ] && echo "$4" >"$dir/options"
    "$build/tools/levelgen/levelgen" --sources assets/levels --calibration "$2" --levels "$3" --out "$dir/levels"
    if [ -n "$hosts" ]; then
        tar -cf "$dir.tar" -C "$work" "$1"
    fi
}

# A bundle of a build's own level files: what a player of that build gets.
cal_bundle_of_build() { # NAME
    local dir="$work/$1"
    rm -rf "$dir" "$dir.tar"
    mkdir -p "$dir/bin" "$dir/assets/img"
    cp "$build/levelsim" "$dir/bin/"
    cp "$build/assets/img/sehngzi.png" "$dir/assets/img/"
    cp -r "$build/assets/map_data" "$dir/levels"
    if [ -n "$hosts" ]; then
        tar -cf "$dir.tar" -C "$work" "$1"
    fi
}

# Plays of the jobs this run started (finished ones of an earlier run not counted).
cal_plays_run=0

# Runs the jobs of JOBS (a job list) that have no whole table yet, with a
# progress line every few seconds; a job that fails or leaves half a table
# is run again (three times at most).
cal_run_jobs() { # LABEL JOBS BUNDLE
    local label="$1" list="$2" bundle="$3" attempt pending started before monitor
    cp "$(dirname "${BASH_SOURCE[0]}")/calibration-job" "$work/calibration-job"
    chmod +x "$work/calibration-job"
    for attempt in 1 2 3; do
        pending="$(cal_levelcal jobs --jobs "$list" --results "$work/results")"
        [ -z "$pending" ] && return 0
        [ "$attempt" = 1 ] && cal_plays_run=$((cal_plays_run + $(printf '%s\n' "$pending" | cal_count_plays /dev/stdin)))
        started=$(date +%s)
        before=$(cal_levelcal progress --jobs "$list" --results "$work/results" --since "$started" --before 0 |
            sed -n 's/.*, \([0-9]*\) of [0-9]* plays.*/\1/p')
        (
            while sleep 5; do
                echo "$label: $(cal_levelcal progress --jobs "$list" --results "$work/results" \
                    --since "$started" --before "$before")"
            done
        ) &
        monitor=$!
        local args=(--colsep '\t' --halt never)
        if [ -n "$hosts" ]; then
            # Over there the jobs work in a folder of their own under the
            # login's home, where the bundle and the job script are sent.
            args+=(--sshloginfile "$hosts" --workdir "bubbles-calibration-$(basename "$work")-$$"
                --basefile "$bundle.tar" --basefile calibration-job --return 'results/{1}.csv' --cleanup)
        else
            args+=(-j "$slots")
        fi
        (cd "$work" && printf '%s\n' "$pending" |
            parallel "${args[@]}" sh calibration-job "$work" '{6}' '{2}' '{3}' '{4}' '{5}' 'results/{1}.csv') ||
            echo "$label: some jobs failed; they run again" >&2
        kill "$monitor" 2>/dev/null || true
        wait "$monitor" 2>/dev/null || true
        echo "$label: $(cal_levelcal progress --jobs "$list" --results "$work/results" --since "$started" \
            --before "$before")"
    done
    pending="$(cal_levelcal jobs --jobs "$list" --results "$work/results")"
    if [ -n "$pending" ]; then
        echo "$label: $(printf '%s\n' "$pending" | wc -l) jobs did not finish after three attempts" >&2
        return 1
    fi
}

# Plays a job list counts: levels times runs, summed.
cal_count_plays() { # JOBS...
    awk -F'\t' '{
        n = 0; split($5, parts, ",");
        for (i in parts) { split(parts[i], r, "-"); n += (r[2] == "" ? 1 : r[2] - r[1] + 1) }
        plays += n * $3 } END { print plays + 0 }' "$@"
}

# "1-4,7" as one level a line; fails on anything else.
cal_expand_levels() { # LIST
    local item first last
    local IFS=,
    for item in $1; do
        if [[ "$item" =~ ^([0-9]+)-([0-9]+)$ ]]; then
            first=${BASH_REMATCH[1]} last=${BASH_REMATCH[2]}
        elif [[ "$item" =~ ^[0-9]+$ ]]; then
            first=$item last=$item
        else
            return 1
        fi
        if [ "$first" -lt 1 ] || [ "$last" -gt 1700 ] || [ "$first" -gt "$last" ]; then return 1; fi
        seq "$first" "$last"
    done
}
