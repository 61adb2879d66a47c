| An init routine that waits for three ticks of _hz_200 before it returns (a driver that
| times its start-up by the system counter), noting the count it saw at 0x1000.
        .text
        bra.w   init            | 0: init
        rts                     | 4: exit
        nop
        rts                     | 8: play
init:   move.l  (0x4BA).w,d0
        addq.l  #3,d0
wait:   cmp.l   (0x4BA).w,d0
        bhi.s   wait
        move.l  (0x4BA).w,(0x1000).w
        rts
