| A replay whose play routine returns, but only after two million instructions: fifty
| times what a real 68000 runs in a 50 Hz pass.
        .text
init:   rts
        .org    8
play:
        move.l  #1000000,d0
1:      subq.l  #1,d0
        bne.s   1b
        rts
