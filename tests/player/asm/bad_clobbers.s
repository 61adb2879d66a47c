| A replay whose play routine writes over its own stack and the system area: the vectors,
| the RTE at 0 and the XBIOS routine become 0xFF bytes, the stack around A7 (its return
| address included) and the last bytes of memory are overwritten; then it calls the XBIOS,
| whose vector now leads nowhere, and returns.
        .text
init:   rts
        .org    8
play:
        lea     0.w,a0
        move.w  #0x800/4-1,d0
1:      move.l  #-1,(a0)+
        dbra    d0,1b
        lea     -64(a7),a0
        moveq   #31,d0
2:      move.l  #0x00ABCDEF,(a0)+       | return address included
        dbra    d0,2b
        move.l  #-1,(0x7fffe).l         | the last word of memory and past it
        move.w  #38,-(a7)
        trap    #14
        addq.l  #2,a7
        rts
