| Interrupt handler for the run-loop tests: reports the frame it was entered with to
| the mock chip on page 0x88 (saved sr as a word, return marker as a long), then
| returns.
    move.w  (a7),0xffff8800
    move.l  2(a7),0xffff8804
    rte
