/work/wt-site/build/src/tervix --simulate --archive postgresql://u@127.0.0.1:/db > out.log 2> err.log &
pid=$!
sleep 2
xdotool mousemove 132 130 click 1; sleep 0.5
xdotool key Up Return
start=$(date +%s.%N)
wait $pid; echo status $?
end=$(date +%s.%N)
echo "exit took $(echo "$end - $start" | bc) s"
